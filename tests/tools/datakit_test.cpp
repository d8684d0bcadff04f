// Our own game data: the files the datakit writes load with the editor's own loaders, hold every
// frame the editor draws, fit where the editor's screens put them, and come out the same every run.
#include "tools/datakit/art.h"
#include "tools/datakit/datakit.h"

#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t u32At(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

std::vector<std::string> dataKitFiles() {
    std::vector<std::string> files = {"data/qarn.pal",     "missions/DEMO.blk", "missions/DEMO.map",
                                      "missions/DEMO.inf", "missions/DEMO.mis", "qarn.cfg"};
    for (int32_t slot = 0; slot < editorSpriteBankCount; slot++)
        files.push_back(std::string("data/") + editorSpriteBanks[slot]);
    return files;
}

// Writes the kit into a fresh folder and loads the thirteen banks into slots 0 to 12.
class DataKitTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSpriteBanks();
        resetBlockSet();
        resetFrameBuffer();
        ASSERT_TRUE(writeDataKit(folder.path().c_str(), {false, 2}));
        ASSERT_EQ(loadEditorSpriteBanks("data\\"), editorSpriteBankCount);
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    }
    void TearDown() override {
        resetSpriteBanks();
        resetBlockSet();
        resetFrameBuffer();
    }

    FrameMetrics metricsOf(uint32_t slot, uint32_t frame) {
        spriteFrameInfo(spriteRef(slot, frame));
        return frameMetrics;
    }

    // The pixels a frame leaves when drawn at (x, y) on a picture cleared to colour 0 (which no
    // datakit picture uses for ink): 1 where it drew, 0 elsewhere.
    std::vector<uint8_t> inkOf(uint32_t slot, uint32_t frame, int32_t x, int32_t y) {
        clearFrame(0);
        drawSprite(x, y, spriteRef(slot, frame));
        std::vector<uint8_t> ink(frameBuffer.pixels, frameBuffer.pixels + 320 * 200);
        for (uint8_t& p : ink) p = p != 0;
        return ink;
    }

    bool inkAt(const std::vector<uint8_t>& ink, int x, int y) {
        return ink[size_t(y) * 320 + size_t(x)] != 0;
    }

    WorkingFolder folder;
};

TEST_F(DataKitTest, EveryBankHoldsTheFramesTheEditorReaches) {
    // The highest frame the editor draws from each bank: the actor table's reach for the actor
    // banks (the player's items up to 116, the trap beam at 102, the fallen of the walkers at
    // 90 + 2 * 7 and 66 + 2 * 7), the closet's equipment at 10, the 64 glyphs, the 23 markers.
    const uint32_t reach[13] = {64, 116, 93, 102, 104, 80, 80, 80, 104, 10, 80, 104, 23};
    for (uint32_t slot = 0; slot < 13; slot++) {
        SCOPED_TRACE(editorSpriteBanks[slot]);
        EXPECT_GE(spriteBankTable.slots[slot].frameCount, reach[slot]);
        for (uint32_t frame = 1; frame <= reach[slot]; frame++) {
            FrameMetrics m = metricsOf(slot, frame);
            EXPECT_GT(m.width, 0) << "frame " << frame;
            EXPECT_GT(m.height, 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(spriteBankTable.slots[0].frameCount, 64u);
    EXPECT_EQ(spriteBankTable.slots[12].frameCount, 23u);
}

// Where each glyph's ink may lie, and how the glyphs differ, is font_legibility_test.cpp's.
TEST_F(DataKitTest, GlyphsAreInTheTextPrintersOrder) {
    for (int frame = 1; frame <= 64; frame++) {
        int code = frame <= 32 ? frame + 63 : frame - 1;
        EXPECT_EQ(fontFrameCharacter(frame), char(code)) << "frame " << frame;
        FrameMetrics m = metricsOf(0, uint32_t(frame));
        EXPECT_EQ(m.hotX, 0);
        EXPECT_EQ(m.hotY, 0);
    }
}

TEST_F(DataKitTest, EditorMarkersFitWhereTheScreensDrawThem) {
    // The pointer's tip is its hot spot: nothing of it lies left of or above the point.
    std::vector<uint8_t> pointer = inkOf(12, 1, 100, 100);
    EXPECT_TRUE(inkAt(pointer, 100, 100));
    for (int y = 90; y < 120; y++) EXPECT_FALSE(inkAt(pointer, 99, y));
    for (int x = 90; x < 120; x++) EXPECT_FALSE(inkAt(pointer, x, 99));
    // Area corners and the closet marker: 16 x 16 from the cell's top-left corner; the first
    // corner marks that corner, the second the opposite one.
    for (uint32_t frame : {2u, 3u, 23u}) {
        FrameMetrics m = metricsOf(12, frame);
        EXPECT_EQ(m.width, 16);
        EXPECT_EQ(m.height, 16);
        EXPECT_EQ(m.hotX, 0);
        EXPECT_EQ(m.hotY, 0);
    }
    EXPECT_TRUE(inkAt(inkOf(12, 2, 64, 64), 64, 64));
    EXPECT_FALSE(inkAt(inkOf(12, 2, 64, 64), 79, 79));
    EXPECT_TRUE(inkAt(inkOf(12, 3, 64, 64), 79, 79));
    EXPECT_FALSE(inkAt(inkOf(12, 3, 64, 64), 64, 64));
    std::vector<uint8_t> marker = inkOf(12, 23, 64, 64);
    EXPECT_TRUE(inkAt(marker, 64, 64));
    EXPECT_TRUE(inkAt(marker, 79, 79));
    EXPECT_FALSE(inkAt(marker, 72, 72)); // the cell itself stays visible
    // The row cursor at x -6 on the lift page still shows, left of the labels at x 8, and at
    // y 39 it covers the five rows of a label printed at y 40.
    std::vector<uint8_t> cursor = inkOf(12, 4, -6, 39);
    int visible = 0;
    for (int y = 39; y < 50; y++)
        for (int x = 0; x < 320; x++)
            if (inkAt(cursor, x, y)) {
                EXPECT_LE(x, 6);
                visible++;
            }
    EXPECT_GT(visible, 6);
    FrameMetrics row = metricsOf(12, 4);
    EXPECT_LE(row.height, 10); // rows of options are 10 pixels apart
    // Flag cells fill their 4 x 4 sub-cell of the grid, and set and clear look different.
    std::vector<uint8_t> set = inkOf(12, 5, 8, 32);
    std::vector<uint8_t> clear = inkOf(12, 6, 8, 32);
    clearFrame(0);
    drawSprite(8, 32, spriteRef(12, 5));
    uint8_t setColour = frameBuffer.pixels[33 * 320 + 9];
    drawSprite(8, 32, spriteRef(12, 6));
    EXPECT_NE(frameBuffer.pixels[33 * 320 + 9], setColour);
    for (uint32_t frame : {5u, 6u}) {
        FrameMetrics m = metricsOf(12, frame);
        EXPECT_EQ(m.width, 4);
        EXPECT_EQ(m.height, 4);
        EXPECT_EQ(m.hotX, 0);
        EXPECT_EQ(m.hotY, 0);
    }
    for (int y = 32; y < 36; y++)
        for (int x = 8; x < 12; x++) EXPECT_TRUE(inkAt(set, x, y) && inkAt(clear, x, y));
}

// Pictures drawn at a cell's centre have their hot spot in the middle and are about a cell big.
TEST_F(DataKitTest, ActorPicturesAreCentredOnTheirCell) {
    for (uint32_t slot = 1; slot <= 11; slot++) {
        if (slot == 9) continue; // the closet's pictures hang from their top-left corner
        for (uint32_t frame = 1; frame <= spriteBankTable.slots[slot].frameCount; frame++) {
            FrameMetrics m = metricsOf(slot, frame);
            EXPECT_EQ(m.hotX, m.width / 2) << editorSpriteBanks[slot] << " frame " << frame;
            EXPECT_EQ(m.hotY, m.height / 2) << editorSpriteBanks[slot] << " frame " << frame;
            EXPECT_LE(m.width, 24) << editorSpriteBanks[slot] << " frame " << frame;
            EXPECT_LE(m.height, 24) << editorSpriteBanks[slot] << " frame " << frame;
        }
    }
    for (uint32_t frame = 7; frame <= 22; frame++) {
        FrameMetrics m = metricsOf(12, frame);
        EXPECT_EQ(m.hotX, m.width / 2);
        EXPECT_EQ(m.hotY, m.height / 2);
    }
}

// Each directed picture has eight different frames, one per direction.
TEST_F(DataKitTest, DirectedPicturesDifferByDirection) {
    struct Directed {
        uint32_t slot, first, step;
    };
    const Directed directed[] = {
        {1, 1, 11},  {2, 25, 1}, {3, 1, 1},  {3, 9, 1},  {3, 17, 1}, {3, 25, 1}, {3, 33, 1},  {3, 41, 1},
        {3, 49, 1},  {3, 57, 1}, {3, 91, 1}, {4, 1, 11}, {5, 1, 8},  {6, 1, 8},  {7, 1, 8},   {8, 1, 11},
        {11, 1, 11}, {10, 1, 8}, {4, 90, 2}, {5, 66, 2}, {2, 81, 1}, {12, 7, 1}, {12, 15, 1},
    };
    for (const Directed& d : directed) {
        std::set<std::vector<uint8_t>> pictures;
        for (uint32_t k = 0; k < 8; k++) {
            clearFrame(0);
            drawSprite(160, 100, spriteRef(d.slot, d.first + k * d.step));
            pictures.insert(std::vector<uint8_t>(frameBuffer.pixels, frameBuffer.pixels + 320 * 200));
        }
        EXPECT_EQ(pictures.size(), 8u) << editorSpriteBanks[d.slot] << " from frame " << d.first;
    }
}

TEST_F(DataKitTest, ClosetRackTakesTheEquipmentOnItsShelves) {
    FrameMetrics rack = metricsOf(9, 2);
    EXPECT_EQ(rack.hotX, 0);
    EXPECT_EQ(rack.hotY, 0);
    EXPECT_NEAR(rack.width, 40, 4);
    EXPECT_NEAR(rack.height, 95, 5);
    // Equipment is drawn 10 pixels apart from y 53 (the rack at y 48): each piece fits its shelf
    // and the rack's width.
    for (uint32_t frame = 3; frame <= 10; frame++) {
        FrameMetrics m = metricsOf(9, frame);
        EXPECT_EQ(m.hotX, 0);
        EXPECT_EQ(m.hotY, 0);
        EXPECT_LE(m.width, rack.width);
        EXPECT_LE(m.height, 10);
    }
    EXPECT_LE(53 - 48 + 80 + metricsOf(9, 10).height, rack.height); // the ninth shelf is inside
}

TEST_F(DataKitTest, DemoBlockSetHasBothKindsOfSixteenPixelBlocks) {
    ASSERT_EQ(loadBlockSet("missions\\DEMO.blk"), 1);
    EXPECT_GE(blockSet.count, 64u);
    EXPECT_EQ(blockSet.blockWidth, 16u);
    EXPECT_EQ(blockSet.blockHeight, 16u);
    int raw = 0, overlays = 0;
    for (uint32_t n = 0; n < blockSet.count; n++) (blockSet.entries[n].kind == 1 ? raw : overlays)++;
    EXPECT_GT(raw, 20);
    EXPECT_GT(overlays, 20);
    // A raw block covers its cell; an overlay leaves gaps for the floor below.
    for (uint32_t n = 1; n <= blockSet.count; n++) {
        clearFrame(0);
        drawBlock(0, 0, n);
        int covered = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) covered += frameBuffer.pixels[y * 320 + x] != 0;
        if (blockSet.entries[n - 1].kind == 1) {
            EXPECT_EQ(covered, 256) << "block " << n;
        } else {
            EXPECT_LT(covered, 256) << "block " << n;
        }
        EXPECT_GT(covered, 0) << "block " << n;
    }
}

// Rows longer than the longest run or gap come out split, and draw back exactly.
TEST(DataKitEncoder, LongRunsAndGapsAreSplit) {
    resetSpriteBanks();
    resetFrameBuffer();
    WorkingFolder folder;
    Picture wide = makePicture(300, 4, 0, 0);
    for (int x = 0; x < 300; x++) setPixel(wide, x, 0, x % 250 + 1); // one run of 300
    for (int x = 200; x < 260; x++) setPixel(wide, x, 1, 7);         // a gap of 200, then a run
    setPixel(wide, 299, 3, 9);                                       // an empty row, then 299 of gap
    writeBytes(folder.file("wide.spr"), encodeSpriteBank({wide}));
    ASSERT_EQ(loadSpriteBank(0, "wide.spr"), 1);
    ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    clearFrame(0);
    drawSprite(0, 0, spriteRef(0, 1));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 320; x++) {
            int expected = x < 300 ? pixelAt(wide, x, y) : transparent;
            ASSERT_EQ(frameBuffer.pixels[y * 320 + x], expected == transparent ? 0 : expected)
                << x << ", " << y;
        }
    resetSpriteBanks();
    resetFrameBuffer();
}

TEST(DataKitFiles, SameBytesEveryRun) {
    WorkingFolder first, second;
    ASSERT_TRUE(writeDataKit(first.path().c_str(), {false, 2}));
    ASSERT_TRUE(writeDataKit(second.path().c_str(), {false, 2}));
    for (const std::string& file : dataKitFiles()) {
        std::string a = readFile(first.file(file));
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, readFile(second.file(file))) << file;
    }
}

TEST(DataKitFiles, PaletteIsSixBitWithBlackAndWhiteAtTheEnds) {
    WorkingFolder folder;
    ASSERT_TRUE(writeDataKit(folder.path().c_str(), {false, 2}));
    std::string pal = readFile(folder.file("data/qarn.pal"));
    ASSERT_EQ(pal.size(), 768u);
    for (char c : pal) EXPECT_LE(uint8_t(c), 63);
    EXPECT_EQ(pal.substr(0, 3), std::string(3, '\0'));
    EXPECT_EQ(pal.substr(765, 3), std::string(3, '\x3f'));
    // The main loop clears alternately with colours 0 and 1: both black, so nothing flickers.
    EXPECT_EQ(pal.substr(3, 3), std::string(3, '\0'));
}

TEST(DataKitFiles, ConfigurationCarriesScaleModeAndFullScreen) {
    struct Case {
        DataKitOptions options;
        uint32_t displayOptions, fullScreen;
    };
    const Case cases[] = {{{false, 2}, 2, 0}, {{true, 0}, 0, 1}, {{false, 1}, 1, 0}, {{true, 2}, 2, 1}};
    for (const Case& c : cases) {
        WorkingFolder folder;
        ASSERT_TRUE(writeDataKit(folder.path().c_str(), c.options));
        std::string cfg = readFile(folder.file("qarn.cfg"));
        ASSERT_EQ(cfg.size(), 12u);
        EXPECT_EQ(u32At(cfg, 0), 0u);
        EXPECT_EQ(u32At(cfg, 4), c.displayOptions);
        EXPECT_EQ(u32At(cfg, 8), c.fullScreen);
    }
}

TEST(DataKitFiles, UnwritableFolderFails) {
    WorkingFolder folder;
    writeBytes(folder.file("taken"), "a file where the folder should go");
    EXPECT_FALSE(writeDataKit(folder.file("taken").c_str(), {false, 2}));
    EXPECT_FALSE(writeDataKit("", {false, 2}));
}

// The program: its arguments and their effect on qarn.cfg.
TEST(DataKitProgram, ArgumentsSetTheConfigurationOrAreRefused) {
    const std::string program = std::string(QARN_BINARY_DIR) + "/tools/datakit/qarn-datakit";
    struct Case {
        const char* arguments;
        bool accepted;
        uint32_t displayOptions, fullScreen;
    };
    const Case cases[] = {
        {"kit", true, 2, 0},
        {"kit --fullscreen", true, 2, 1},
        {"--scale 0 kit", true, 0, 0},
        {"kit --scale 1 --fullscreen", true, 1, 1},
        {"", false, 0, 0},
        {"kit --scale", false, 0, 0},
        {"kit --scale 3", false, 0, 0},
        {"kit --scale 12", false, 0, 0},
        {"kit other", false, 0, 0},
        {"kit --window", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        WorkingFolder folder;
        std::string command = program + " " + c.arguments + " 2>stderr.txt";
        int status = std::system(command.c_str());
        std::string errors = readFile(folder.file("stderr.txt"));
        if (c.accepted) {
            EXPECT_EQ(status, 0);
            std::string cfg = readFile(folder.file("kit/qarn.cfg"));
            ASSERT_EQ(cfg.size(), 12u);
            EXPECT_EQ(u32At(cfg, 4), c.displayOptions);
            EXPECT_EQ(u32At(cfg, 8), c.fullScreen);
        } else {
            EXPECT_NE(status, 0);
            EXPECT_NE(errors.find("usage: qarn-datakit"), std::string::npos);
        }
    }
}

} // namespace
