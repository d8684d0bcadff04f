// Text printing with a small fixture font: character mapping, pen positions and their quirks.
#include "render/text.h"

#include "render/primitives.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GlyphFrame, MapsCharactersToFontFrames) {
    struct Case {
        uint32_t bank;
        uint8_t character;
        SpriteRef frame;
    } cases[] = {
        {0, '@', 1},
        {0, 'A', 2},
        {0, 'a', 2},
        {0, 'Z', 27},
        {0, 'z', 27},
        {0, '[', 28},
        {0, '_', 32},
        {0, '`', 1},
        {0, '{', 28},
        {0, 127, 32},
        {0, ' ', 33},
        {0, '!', 34},
        {0, '0', 49},
        {0, '9', 58},
        {0, '?', 64},
        {0, 1, 2},
        {0, 31, 32},
        {0, 0, 1},
        {2, 'A', 0x20002},
        {12, '0', 0xC0031},
        // Codes 128 to 255 carry into the slot half: slot 0xFFFF, or the slot below a bank.
        {0, 128, 0xFFFFFEE1},
        {0, 255, 0xFFFFFF60},
        {2, 255, 0x1FF60},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphFrame(c.bank, c.character), c.frame) << int(c.character);
}

// A font whose glyph for frame f is 6 x 2 pixels of colour f, hot spot on its bottom-left pixel,
// so each glyph starts on the last column of the one before (an advance of 5).
class TextTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSpriteBanks();
        resetText();
        resetFrameBuffer();
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
        std::vector<Picture> glyphs;
        for (uint8_t f = 1; f <= 64; f++) glyphs.push_back(withHotSpot(solidPicture(6, 2, f), 0, 1));
        writeBytes(folder.file("font.spr"), encodeSpriteBank(glyphs));
        ASSERT_EQ(loadSpriteBank(fontSlot, "font.spr"), 1);
        clearFrame(0xEE);
    }
    void TearDown() override {
        resetSpriteBanks();
        resetFrameBuffer();
    }

    // Row y of the picture, with the expected glyph colours laid over it: each glyph is
    // (start column, frame), later glyphs over earlier ones.
    static std::vector<uint8_t> rowWith(std::vector<std::pair<int, uint8_t>> glyphs) {
        std::vector<uint8_t> row(320, 0xEE);
        for (auto [x, frame] : glyphs)
            for (int i = x; i < x + 6; i++)
                if (i >= 0 && i < 320) row[size_t(i)] = frame;
        return row;
    }
    static std::vector<uint8_t> row(int y) {
        return std::vector<uint8_t>(frameBuffer.pixels + y * 320, frameBuffer.pixels + (y + 1) * 320);
    }

    WorkingFolder folder;
};

TEST_F(TextTest, PrintTextAdvancesByWidthPlusSpacing) {
    printText(10, 20, fontSlot, "Ab");
    EXPECT_EQ(row(20), rowWith({{10, 2}, {15, 3}}));
    EXPECT_EQ(row(19), row(20)) << "the hot spot is the glyph's bottom row";
    EXPECT_EQ(row(21), rowWith({}));
    EXPECT_EQ(textState.end.x, 20);
    EXPECT_EQ(textState.end.y, 20);
}

TEST_F(TextTest, PrintCentredCentresOnColumn160) {
    printCentred(20, fontSlot, "AB");
    EXPECT_EQ(row(20), rowWith({{155, 2}, {160, 3}}));
    EXPECT_EQ(textState.end.x, 165);

    clearFrame(0xEE);
    printCentred(40, fontSlot, "A0 "); // measures 15: the halving truncates
    EXPECT_EQ(row(40), rowWith({{153, 2}, {158, 49}, {163, 33}}));
    EXPECT_EQ(textState.end.x, 168);
    EXPECT_EQ(textState.end.y, 40);
}

TEST_F(TextTest, EmptyStringsDrawNothingAndLeaveThePen) {
    printText(7, 9, fontSlot, "");
    EXPECT_EQ(textState.end.x, 7);
    EXPECT_EQ(textState.end.y, 9);
    printCentred(11, fontSlot, "");
    EXPECT_EQ(textState.end.x, 160);
    EXPECT_EQ(textState.end.y, 11);
    EXPECT_EQ(row(9), rowWith({}));
    EXPECT_EQ(row(11), rowWith({}));
}

TEST_F(TextTest, CharactersWithoutGlyphsDrawNothingButMoveThePen) {
    // Printing advances by the metrics the previous character left; measuring counts the spacing.
    printText(10, 20, fontSlot,
              "A\x80"
              "B");
    EXPECT_EQ(row(20), rowWith({{10, 2}, {20, 3}}));
    EXPECT_EQ(textState.end.x, 25);

    clearFrame(0xEE);
    printCentred(20, fontSlot,
                 "A\xFF"
                 "B"); // measures 5 - 1 + 5 = 9
    EXPECT_EQ(row(20), rowWith({{156, 2}, {166, 3}}));
    EXPECT_EQ(textState.end.x, 171);

    // At the first character, whatever the last lookup left.
    clearFrame(0xEE);
    spriteFrameInfo(glyphFrame(fontSlot, 'A'));
    printText(10, 20, fontSlot,
              "\x80"
              "B");
    EXPECT_EQ(row(20), rowWith({{15, 3}}));
    clearFrame(0xEE);
    spriteFrameInfo(0);
    printText(10, 20, fontSlot,
              "\x80"
              "B");
    EXPECT_EQ(row(20), rowWith({{9, 3}}));
}

TEST_F(TextTest, LongTextRunsOffTheRightEdge) {
    std::string text(100, 'A');
    printText(0, 20, fontSlot, text.c_str());
    EXPECT_EQ(row(20), std::vector<uint8_t>(320, 2));
    EXPECT_EQ(row(21), rowWith({})) << "never wrapped to another row";
    EXPECT_EQ(textState.end.x, 500);
}

// Printing looks the font up once per line and keeps the metrics to itself until the end; drawing
// each glyph with drawSprite and advancing by the metrics it leaves must give the same picture, pen
// and metrics, for every character code, in a narrowed clip window and across its edges.
TEST_F(TextTest, PrintingMatchesDrawingGlyphByGlyph) {
    std::string text;
    for (int c = 1; c < 256; c++) text += char(c);
    setClipWindow(13, 5, 301, 190);
    for (int32_t x : {-700, 3, 14, 250}) {
        for (int32_t y : {5, 6, 100, 190}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            clearFrame(0xEE);
            spriteFrameInfo(glyphFrame(fontSlot, 'Q'));
            int32_t pen = x;
            for (char c : text) {
                drawSprite(pen, y, glyphFrame(fontSlot, uint8_t(c)));
                pen += frameMetrics.width + TextSpacing;
            }
            const std::vector<uint8_t> drawn(frameBuffer.pixels, frameBuffer.pixels + 320 * 200);
            const FrameMetrics metricsDrawn = frameMetrics;

            clearFrame(0xEE);
            spriteFrameInfo(glyphFrame(fontSlot, 'Q'));
            printText(x, y, fontSlot, text.c_str());
            EXPECT_EQ(std::vector<uint8_t>(frameBuffer.pixels, frameBuffer.pixels + 320 * 200), drawn);
            EXPECT_EQ(textState.end.x, pen);
            EXPECT_EQ(frameMetrics.width, metricsDrawn.width);
            EXPECT_EQ(frameMetrics.height, metricsDrawn.height);
        }
    }
}

} // namespace
