// The golden picture: a short text, the editor's markers, people, machines and blocks of our own
// game data, drawn by the editor's own code into the 320 x 200 frame buffer and compared byte for
// byte with tests/golden/datakit_scene.raw, so that any change to the art or to the drawing is a
// deliberate one. To accept a deliberate change, see tests/support/golden_picture.h.
#include "tools/datakit/datakit.h"

#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tests/support/golden_picture.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Placed {
    int32_t x, y;
    uint32_t slot, frame;
};

void drawScene() {
    clearFrame(0);
    // A row of floors and walls, then a carpeted office corner with a desk, a chair and a plant.
    for (uint32_t n = 1; n <= 20; n++) drawBlock(int32_t(n - 1) * 16, 0, n);
    for (int32_t row = 0; row < 6; row++)
        for (int32_t column = 0; column < 15; column++) drawBlock(column * 16, 96 + row * 16, 5);
    const Placed overlays[] = {{0, 96, 0, 51},  {16, 96, 0, 52}, {16, 112, 0, 59}, {208, 96, 0, 61},
                               {48, 96, 0, 64}, {64, 96, 0, 66}, {64, 112, 0, 65}, {224, 176, 0, 43}};
    for (const Placed& o : overlays) drawBlock(o.x, o.y, o.frame);

    printText(8, 20, 0, "QARN EDITOR: THE QUICK BROWN FOX");
    printText(8, 28, 0, "jumps over the lazy dog 0123456789");
    printText(8, 36, 0, "!\"#$%&'()*+,-./:;<=>?@[\\]^_");
    printCentred(46, 0, "NUMBER OF FIRST DAMAGED BLOCK");

    const Placed sprites[] = {
        // The row cursor half off the left edge, the pointer, area corners, flag cells, the closet
        // marker and the sixteen stairs arrows.
        {-6, 19, 12, 4},
        {300, 60, 12, 1},
        {8, 56, 12, 2},
        {8, 56, 12, 3},
        {32, 56, 12, 5},
        {36, 56, 12, 6},
        {32, 60, 12, 6},
        {36, 60, 12, 5},
        {48, 56, 12, 23},
        {80, 64, 12, 7},
        {96, 64, 12, 8},
        {112, 64, 12, 9},
        {128, 64, 12, 10},
        {144, 64, 12, 11},
        {160, 64, 12, 12},
        {176, 64, 12, 13},
        {192, 64, 12, 14},
        {80, 82, 12, 15},
        {96, 82, 12, 16},
        {112, 82, 12, 17},
        {128, 82, 12, 18},
        {144, 82, 12, 19},
        {160, 82, 12, 20},
        {176, 82, 12, 21},
        {192, 82, 12, 22},
        // The closet's rack with equipment on its shelves.
        {264, 70, 9, 2},
        {264, 75, 9, 3},
        {264, 85, 9, 4},
        {264, 95, 9, 6},
        {264, 105, 9, 8},
        {264, 115, 9, 10},
        {264, 125, 9, 5},
        {264, 135, 9, 7},
        {264, 155, 9, 9},
        {240, 64, 9, 1},
        // The player in the eight directions, then the enemies, machines, items and the fallen.
        {24, 136, 1, 1},
        {44, 136, 1, 12},
        {64, 136, 1, 23},
        {84, 136, 1, 34},
        {104, 136, 1, 45},
        {124, 136, 1, 56},
        {144, 136, 1, 67},
        {164, 136, 1, 78},
        {188, 136, 1, 108},
        {208, 136, 1, 111},
        {24, 160, 4, 1},
        {44, 160, 5, 9},
        {64, 160, 6, 17},
        {84, 160, 7, 25},
        {104, 160, 8, 34},
        {124, 160, 10, 45},
        {144, 160, 11, 56},
        {164, 160, 5, 72},
        {188, 160, 3, 3},
        {208, 160, 3, 45},
        {24, 184, 3, 95},
        {44, 184, 3, 89},
        {64, 184, 3, 100},
        {84, 184, 2, 27},
        {104, 184, 2, 84},
        {124, 184, 3, 65},
        {144, 184, 1, 114},
        {164, 184, 1, 116},
        // Straddling the right and bottom edges.
        {318, 150, 5, 1},
        {200, 198, 6, 1},
    };
    for (const Placed& s : sprites) drawSprite(s.x, s.y, spriteRef(s.slot, s.frame));
}

TEST(DataKitGolden, SceneMatchesTheCheckedInPicture) {
    resetSpriteBanks();
    resetBlockSet();
    resetFrameBuffer();
    resetText();
    WorkingFolder folder;
    ASSERT_TRUE(writeDataKit(folder.path().c_str(), {false, 2}));
    ASSERT_EQ(loadEditorSpriteBanks("data\\"), editorSpriteBankCount);
    ASSERT_EQ(loadBlockSet("missions\\DEMO.blk"), 1);
    ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    drawScene();
    std::vector<uint8_t> picture(frameBuffer.pixels, frameBuffer.pixels + 320 * 200);
    resetSpriteBanks();
    resetBlockSet();
    resetFrameBuffer();

    expectGoldenPicture("datakit_scene", picture);
}

} // namespace
