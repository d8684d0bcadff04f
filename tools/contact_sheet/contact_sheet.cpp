// qarn-contact-sheet DATADIR OUT.png [--golden RAW GOLDEN.png]
// Draws every frame of the thirteen sprite banks of a datakit folder (a row of frames per bank,
// each with its number) and every block of missions/DEMO.blk, then a small office floor built from
// those blocks, all with the editor's own drawing code, and writes the picture as a PNG at twice
// the size. With --golden it also turns a 320 x 200 picture of raw palette indices (the golden
// picture of the tests) into a PNG with the kit's palette.
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tools/contact_sheet/png_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t sheetWidth = 640;
constexpr int32_t margin = 8;
constexpr int32_t numberHeight = 7; // a frame's number above it
constexpr uint8_t background = 24;  // a middle grey of the kit's palette
constexpr uint8_t labelBand = 18;   // a dark grey behind each bank's name
constexpr uint8_t numberInk = 28;   // frame numbers in light grey, apart from the white glyphs

// Prints a frame or block number and tones it down, so it does not compete with the pictures.
void printNumber(int32_t x, int32_t y, uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", n);
    printText(x, y, 0, text);
    for (int32_t row = y; row < y + 5; row++)
        for (int32_t column = x; column < TextEndPosition.x; column++) {
            uint8_t& pixel = frameBuffer.pixels[size_t(row) * frameBuffer.width + size_t(column)];
            if (pixel != background) pixel = numberInk;
        }
}

// A small office floor in the demo blocks: '#' walls (their edges worked out from the
// neighbours), '=' the lift, 'w' windows, 'd' doors, letters floors. Furniture follows.
const char* const floorPlan[] = {
    "####################", //
    "#cccccc#ssssss#rrrr#", //
    "#cccccc#ssssss#rrrr#", //
    "#cccccc#ssssss#rrrr#", //
    "###d######d#####d###", //
    "#llllllllllllllllll#", //
    "#llllllllllllllllll#", //
    "##w##w##d######=####", //
    "#bbbbbbbbbb#tttt#vv#", //
    "#bbbbbbbbbb#tttt#vv#", //
    "#bbbbbbbbbbdtttt#vv#", //
    "####################", //
};
constexpr int32_t planColumns = 20, planRows = 12;

struct Furniture {
    int32_t column, row;
    uint32_t block;
};
const Furniture furniture[] = {
    {1, 1, 51},  {2, 1, 52},  {1, 2, 59},  {4, 1, 49},  {5, 1, 50},   {6, 3, 61},  {1, 3, 72},  {2, 3, 73},
    {8, 1, 49},  {9, 1, 50},  {11, 1, 51}, {12, 1, 52}, {11, 2, 59},  {9, 3, 62},  {13, 3, 77}, {15, 1, 70},
    {16, 1, 70}, {17, 1, 70}, {18, 1, 70}, {15, 3, 71}, {16, 3, 71},  {3, 5, 64},  {4, 5, 64},  {5, 5, 64},
    {6, 5, 66},  {6, 6, 65},  {2, 9, 81},  {3, 9, 82},  {3, 10, 83},  {2, 10, 84}, {7, 9, 75},  {8, 9, 76},
    {9, 8, 74},  {1, 8, 79},  {2, 8, 80},  {1, 10, 78}, {10, 10, 63},
};

bool isWall(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= planColumns || row >= planRows) return true;
    char c = floorPlan[row][column];
    return c == '#' || c == 'w' || c == '=';
}

// The block of the bottom layer at a cell of the plan, numbered as in the demo block set.
uint32_t floorBlock(int32_t column, int32_t row) {
    char c = floorPlan[row][column];
    switch (c) {
    case '#': {
        uint32_t sides = (isWall(column, row - 1) ? 0 : 1) | (isWall(column + 1, row) ? 0 : 2) |
                         (isWall(column, row + 1) ? 0 : 4) | (isWall(column - 1, row) ? 0 : 8);
        if (sides) return 14 + sides;
        const int32_t diagonal[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
        for (uint32_t k = 0; k < 4; k++)
            if (!isWall(column + diagonal[k][0], row + diagonal[k][1])) return 30 + k;
        return 14;
    }
    case 'w':
        return 34;
    case '=':
        return 36;
    case 'd':
        return 12;
    case 'c':
        return 4;
    case 's':
        return 8;
    case 'r':
        return 10;
    case 'l':
        return 3;
    case 'b':
        return 5;
    case 't':
        return 1;
    case 'v':
        return 13;
    }
    return 0;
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
    if (drawing) {
        for (int32_t x = 0; x < sheetWidth; x++)
            for (int32_t row = y - 2; row < y + 7; row++) plotPixel(x, row, labelBand);
        printText(margin, y, 0, "A SMALL OFFICE FLOOR MADE OF THE DEMO BLOCKS");
    }
    y += 10;
    if (drawing) {
        for (int32_t row = 0; row < planRows; row++)
            for (int32_t column = 0; column < planColumns; column++)
                drawBlock(margin + column * 16, y + row * 16, floorBlock(column, row));
        for (int32_t row = 0; row < planRows; row++)
            for (int32_t column = 0; column < planColumns; column++)
                if (floorPlan[row][column] == 'd') {
                    bool across = isWall(column - 1, row) && isWall(column + 1, row);
                    drawBlock(margin + column * 16, y + row * 16, across ? 43 : 46);
                }
        for (const Furniture& f : furniture) drawBlock(margin + f.column * 16, y + f.row * 16, f.block);
    }
    y += planRows * 16 + margin;
    return y;
}

bool readPalette(const std::string& path, uint8_t colours[256][3]) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[768];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot read %s\n", path.c_str());
        return false;
    }
    // As the editor shows it: 6-bit levels widened by repeating their top bits, entry 0 black and
    // entry 255 white whatever the file says.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            uint8_t v = bytes[i * 3 + c] & 63;
            colours[i][c] = uint8_t(v * 4 | v >> 4);
        }
    for (int c = 0; c < 3; c++) {
        colours[0][c] = 0;
        colours[255][c] = 255;
    }
    return true;
}

bool convertGolden(const char* rawPath, const char* pngPath, const uint8_t colours[256][3]) {
    std::ifstream in(rawPath, std::ios::binary);
    std::vector<uint8_t> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (pixels.size() != 320 * 200) {
        std::fprintf(stderr, "qarn-contact-sheet: %s is not a 320 x 200 picture\n", rawPath);
        return false;
    }
    return writeIndexedPng(pngPath, pixels.data(), 320, 200, colours, 2);
}

int usage() {
    std::fprintf(stderr, "usage: qarn-contact-sheet DATADIR OUT.png [--golden RAW GOLDEN.png]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 6 && std::strcmp(argv[3], "--golden") == 0)) return usage();
    const std::string folder = argv[1];
    uint8_t colours[256][3];
    if (!readPalette(folder + "/data/qarn.pal", colours)) return 1;
    int32_t loaded = loadEditorSpriteBanks((folder + "/data/").c_str());
    if (loaded != editorSpriteBankCount) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot load %s/data/%s\n", folder.c_str(),
                     editorSpriteBanks[loaded]);
        return 1;
    }
    std::string blocks = folder + "/missions/DEMO.blk";
    if (!loadBlockSet(blocks.c_str())) {
        std::fprintf(stderr, "qarn-contact-sheet: cannot load %s\n", blocks.c_str());
        return 1;
    }
    int32_t height = layOut(false);
    if (!createFrameBuffer(sheetWidth, uint32_t(height), nullptr)) {
        std::fprintf(stderr, "qarn-contact-sheet: no memory for a %d x %d picture\n", sheetWidth, height);
        return 1;
    }
    clearFrame(background);
    layOut(true);
    bool written =
        writeIndexedPng(argv[2], frameBuffer.pixels, frameBuffer.width, frameBuffer.height, colours, 2);
    if (written && argc == 6) written = convertGolden(argv[4], argv[5], colours);
    resetSpriteBanks();
    resetBlockSet();
    resetFrameBuffer();
    return written ? 0 : 1;
}
