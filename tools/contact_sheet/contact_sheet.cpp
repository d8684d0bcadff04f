// qarn-contact-sheet DATADIR OUT.png [--golden RAW GOLDEN.png]
// Draws every frame of the thirteen sprite banks of a datakit folder (a row of frames per bank,
// each with its number) and every block of missions/DEMO.blk, then the demo mission's floor with its
// actors, all with the editor's own loaders and drawing code, and writes the picture as a PNG at
// twice the size. With --golden it also turns a 320 x 200 picture of raw palette indices (the golden
// picture of the tests) into a PNG with the kit's palette.
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "platform/resource_file.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tools/datakit/palette_indices.h"
#include "tools/png/indexed_png.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t sheetWidth = 640;
constexpr int32_t margin = 8;
constexpr int32_t numberHeight = 7; // a frame's number above it
constexpr uint8_t background = 24;  // a middle grey of the kit's palette
constexpr uint8_t labelBand = 18;   // a dark grey behind each bank's name
constexpr uint8_t numberInk = 28;   // frame numbers in light grey, apart from the white glyphs

// Prints a frame or block number and tones it down, so it does not compete with the pictures: its
// ink light grey, its shadow gone.
void printNumber(int32_t x, int32_t y, uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", n);
    printText(x, y, 0, text);
    for (int32_t row = y; row < y + 5; row++)
        for (int32_t column = x; column < textState.end.x; column++) {
            uint8_t& pixel = frameBuffer.pixels[size_t(row) * frameBuffer.width + size_t(column)];
            if (pixel == colour::textInk) pixel = numberInk;
            if (pixel == colour::outline) pixel = background;
        }
}

// Lays the sheet out from the top; draws only when drawing is set. Returns the height used.
int32_t layOut(bool drawing) {
    int32_t y = margin;
    char text[64];
    for (uint32_t slot = 0; slot < 13; slot++) {
        const SpriteBank& bank = spriteBankTable.slots[slot];
        // The cell of every frame of this bank: wide and high enough for the largest one.
        int32_t cellWidth = 20, cellHeight = 8;
        for (uint32_t f = 1; f <= bank.frameCount; f++) {
            spriteFrameInfo(spriteRef(slot, f));
            if (frameMetrics.width + 4 > cellWidth) cellWidth = frameMetrics.width + 4;
            if (frameMetrics.height + 2 > cellHeight) cellHeight = frameMetrics.height + 2;
        }
        cellHeight += numberHeight;
        if (drawing) {
            for (int32_t x = 0; x < sheetWidth; x++)
                for (int32_t row = y - 2; row < y + 7; row++) plotPixel(x, row, labelBand);
            std::snprintf(text, sizeof text, "%s  %u FRAMES", editorSpriteBanks[slot], bank.frameCount);
            printText(margin, y, 0, text);
        }
        y += 10;
        int32_t x = margin;
        for (uint32_t f = 1; f <= bank.frameCount; f++) {
            if (x + cellWidth > sheetWidth - margin) {
                x = margin;
                y += cellHeight;
            }
            if (drawing) {
                printNumber(x, y, f);
                spriteFrameInfo(spriteRef(slot, f));
                drawSprite(x + frameMetrics.hotX, y + numberHeight + frameMetrics.hotY, spriteRef(slot, f));
            }
            x += cellWidth;
        }
        y += cellHeight + 6;
    }
    // The blocks, numbered, then the sample floor: its two layers as the editor draws them.
    if (drawing) {
        for (int32_t x = 0; x < sheetWidth; x++)
            for (int32_t row = y - 2; row < y + 7; row++) plotPixel(x, row, labelBand);
        std::snprintf(text, sizeof text, "DEMO.BLK  %u BLOCKS", blockSet.count);
        printText(margin, y, 0, text);
    }
    y += 10;
    const int32_t blockCell = 26;
    int32_t x = margin;
    for (uint32_t n = 1; n <= blockSet.count; n++) {
        if (x + blockCell > sheetWidth - margin) {
            x = margin;
            y += numberHeight + 20;
        }
        if (drawing) {
            printNumber(x, y, n);
            drawBlock(x, y + numberHeight, n);
        }
        x += blockCell;
    }
    y += numberHeight + 26;
    // The demo mission's floor as the editor shows it: layer 1, and layer 2 over it.
    const LayerHeader& floor = mission.layers[0].header;
    if (drawing) {
        for (int32_t column = 0; column < sheetWidth; column++)
            for (int32_t row = y - 2; row < y + 7; row++) plotPixel(column, row, labelBand);
        std::snprintf(text, sizeof text, "MISSIONS/DEMO  %d X %d CELLS", floor.xSize, floor.ySize);
        printText(margin, y, 0, text);
    }
    y += 10;
    if (drawing)
        for (int32_t layer = 0; layer < 2; layer++)
            drawLayer(mission.layers[layer], 0, 0, margin, y, floor.xSize, floor.ySize);
    y += floor.ySize * 16 + margin;
    return y;
}

bool convertGolden(const char* rawPath, const char* pngPath, const PngColours colours) {
    uint8_t* pixels = nullptr;
    uint32_t size = 0;
    DataFileProblem problem;
    if (readWholeVirtualFile(rawPath, nullptr, &pixels, &size, &problem) != WholeFileRead::read) {
        std::fprintf(stderr, "qarn-contact-sheet: %s\n", describeProblem(problem).c_str());
        return false;
    }
    const bool written = size == 320 * 200 && writeIndexedPng(pngPath, pixels, 320, 200, colours, 2);
    if (size != 320 * 200)
        std::fprintf(stderr, "qarn-contact-sheet: %s is not a 320 x 200 picture\n", rawPath);
    std::free(pixels);
    return written;
}

int usage() {
    std::fprintf(stderr, "usage: qarn-contact-sheet DATADIR OUT.png [--golden RAW GOLDEN.png]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 6 && std::strcmp(argv[3], "--golden") == 0)) return usage();
    const std::string folder = argv[1];
    PngColours colours;
    std::string error;
    if (!readGameColours((folder + "/data/qarn.pal").c_str(), colours, &error)) {
        std::fprintf(stderr, "qarn-contact-sheet: %s\n", error.c_str());
        return 1;
    }
    int32_t loaded = loadEditorSpriteBanks((folder + "/data/").c_str());
    if (loaded != editorSpriteBankCount) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot load %s/data/%s\n", folder.c_str(),
                     editorSpriteBanks[loaded]);
        return 1;
    }
    // The mission's files are found by the editor's own paths, from the kit's folder.
    const std::string sheetPath = std::filesystem::absolute(argv[2]);
    const std::string goldenRaw = argc == 6 ? std::string(std::filesystem::absolute(argv[4])) : "";
    const std::string goldenPng = argc == 6 ? std::string(std::filesystem::absolute(argv[5])) : "";
    if (::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot enter %s\n", folder.c_str());
        return 1;
    }
    resetMission();
    if (!loadMissionFiles("DEMO") || blockSet.count == 0) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot load the demo mission from %s/missions\n",
                     folder.c_str());
        return 1;
    }
    int32_t height = layOut(false);
    if (!createFrameBuffer(sheetWidth, uint32_t(height), nullptr)) {
        std::fprintf(stderr, "qarn-contact-sheet: no memory for a %d x %d picture\n", sheetWidth, height);
        return 1;
    }
    clearFrame(background);
    layOut(true);
    bool written = writeIndexedPng(sheetPath.c_str(), frameBuffer.pixels, frameBuffer.width,
                                   frameBuffer.height, colours, 2);
    if (written && argc == 6) written = convertGolden(goldenRaw.c_str(), goldenPng.c_str(), colours);
    resetSpriteBanks();
    resetBlockSet();
    resetFrameBuffer();
    return written ? 0 : 1;
}
