// The program's icon: a corner of the demo's office seen from above, as the editor shows a map: a desk
// with its computer on blue carpet, the player at it, and the editor's pointer.
#include "tools/datakit/icon_art.h"

#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"

Picture iconPicture() {
    const std::vector<BlockSource> blocks = demoBlocks();
    // Block n of the demo set is element n - 1.
    const auto block = [&](int number) -> const Picture& { return blocks[size_t(number - 1)].picture; };
    constexpr int carpet = 4, deskWithComputer = 51, deskWithPapers = 52;
    Picture icon = makePicture(iconSize, iconSize, 0, 0, colour::black);
    for (int y = 0; y < iconSize; y += 16)
        for (int x = 0; x < iconSize; x += 16) stamp(icon, block(carpet), x, y);
    stamp(icon, block(deskWithComputer), 0, 0);
    stamp(icon, block(deskWithPapers), 16, 0);
    // The player faces the desk from its chair's place; a frame is placed by its hot spot.
    const std::vector<Picture> player = playerFrames();
    const Picture& facingUp = player[0];
    stamp(icon, facingUp, 12 - facingUp.hotX, 23 - facingUp.hotY);
    const std::vector<Picture> markers = editorFrames();
    const Picture& pointer = markers[0];
    stamp(icon, pointer, 21 - pointer.hotX, 19 - pointer.hotY);
    frameRect(icon, 0, 0, iconSize, iconSize, colour::outline);
    return icon;
}
