// Stand-ins until the real pictures are drawn.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"

// Returns count identical 16 x 16 pictures with centred hot spots, each holding a 10 x 10 square
// of colour c inset three pixels on every side.
static std::vector<Picture> boxes(int count, int c) {
    std::vector<Picture> frames;
    for (int i = 0; i < count; i++) {
        Picture p = centredPicture(16, 16);
        fillRect(p, 3, 3, 10, 10, c);
        frames.push_back(p);
    }
    return frames;
}
std::vector<Picture> closetFrames() {
    return boxes(10, colour::pureCyan);
}
std::vector<BlockArt> demoBlocks() {
    std::vector<BlockArt> blocks;
    // Sixty-four opaque 16 x 16 blocks with the hot spot at the corner; i % 8 is the shade
    // argument, so the shades repeat every eight blocks. The second field is true for every block.
    for (int i = 0; i < 64; i++)
        blocks.push_back({makePicture(16, 16, 0, 0, colour::shade(colour::stone, i % 8)), true});
    return blocks;
}
