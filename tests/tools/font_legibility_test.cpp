// The datakit's font as the editor prints it: look-alike letters and digits differ in enough pixels
// of ink to tell apart, every glyph casts a dark shadow that keeps it readable on light floors, and
// glyph and shadow stay inside the cell the printer gives them, so labels neither run into the next
// character, the next row of text nor the values beside them.
#include "tools/datakit/datakit.h"
#include "tools/datakit/palette_indices.h"

#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using Ink = std::set<std::pair<int32_t, int32_t>>; // (x, y) of every pixel drawn

// Writes the kit into a fresh folder and loads its font bank into slot 0, as start-up does.
class DataKitFont : public testing::Test {
  protected:
    void SetUp() override {
        resetSpriteBanks();
        resetFrameBuffer();
        resetText();
        ASSERT_TRUE(writeDataKit(folder.path().c_str(), {false, 2}));
        ASSERT_EQ(loadSpriteBank(fontSlot, "data\\smallfnt.spr"), 1);
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    }
    void TearDown() override {
        resetSpriteBanks();
        resetFrameBuffer();
        resetText();
    }

    // The pixels a text prints at (x, y) on a picture cleared to colour 0, which neither the kit's
    // text ink nor its shadow is: of the given colour, or all of them (colour -1).
    Ink printed(int32_t x, int32_t y, const std::string& text, int colour = -1) {
        clearFrame(0);
        printText(x, y, fontSlot, text.c_str());
        Ink ink;
        for (int32_t row = 0; row < 200; row++)
            for (int32_t column = 0; column < 320; column++) {
                uint8_t pixel = frameBuffer.pixels[row * 320 + column];
                if (pixel != 0 && (colour < 0 || pixel == colour)) ink.insert({column, row});
            }
        return ink;
    }

    WorkingFolder folder;
};

// A glyph as rows of '#' and '.', for failure messages.
std::string picture(const Ink& ink, int32_t x, int32_t y) {
    std::string rows;
    for (int32_t row = y; row < y + 5; row++) {
        for (int32_t column = x; column < x + 6; column++) rows += ink.count({column, row}) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// What the eye reads is the light ink; the shadow only parts it from the floor.
TEST_F(DataKitFont, LookAlikeLettersAndDigitsDifferInSeveralPixels) {
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::map<char, Ink> glyph;
    for (char c : characters) glyph[c] = printed(100, 100, std::string(1, c), colour::textInk);
    auto differing = [&](char a, char b) {
        Ink only;
        std::set_symmetric_difference(glyph[a].begin(), glyph[a].end(), glyph[b].begin(), glyph[b].end(),
                                      std::inserter(only, only.end()));
        return only.size();
    };
    auto expectApart = [&](char a, char b, size_t least) {
        size_t d = differing(a, b);
        EXPECT_GE(d, least) << "'" << a << "' and '" << b << "' differ in " << d << " pixels, want " << least
                            << "\n"
                            << picture(glyph[a], 100, 100) << "\n"
                            << picture(glyph[b], 100, 100);
    };
    for (size_t i = 0; i < characters.size(); i++)
        for (size_t j = i + 1; j < characters.size(); j++) expectApart(characters[i], characters[j], 2);
    // Shapes that a glance confuses, where two pixels are not enough.
    const std::string groups[] = {"MNHW", "VUY", "08ODQB", "569S", "Z2", "1IT", "7?"};
    for (const std::string& group : groups)
        for (size_t i = 0; i < group.size(); i++)
            for (size_t j = i + 1; j < group.size(); j++) expectApart(group[i], group[j], 3);
}

TEST_F(DataKitFont, EveryGlyphAndItsShadowStayInsideItsCell) {
    // Each glyph advances the pen by its width - 1: it may draw from the pen up to just before
    // where the next glyph starts, and in five rows, as rows of text lie 6 pixels apart.
    for (int code = 32; code < 96; code++) {
        std::string text(1, char(code));
        SCOPED_TRACE("'" + text + "'");
        spriteFrameInfo(glyphFrame(fontSlot, uint8_t(code)));
        EXPECT_GE(frameMetrics.width, 2);
        EXPECT_LE(frameMetrics.width, 6);
        int32_t next = 100 + frameMetrics.width - 1;
        Ink ink = printed(100, 100, text);
        int outside = 0;
        for (const auto& [x, y] : ink) outside += !(x >= 100 && x < next && y >= 100 && y < 105);
        EXPECT_EQ(outside, 0) << "pixels outside the " << next - 100 << " x 5 cell at the pen\n"
                              << picture(ink, 100, 100);
        EXPECT_EQ(ink.empty(), code == ' ');
        // Light ink and its dark shadow, nothing else; every glyph with ink casts one.
        Ink light = printed(100, 100, text, colour::textInk), dark = printed(100, 100, text, colour::outline);
        EXPECT_EQ(light.size() + dark.size(), ink.size());
        EXPECT_EQ(dark.empty(), code == ' ') << picture(ink, 100, 100);
    }
}

TEST_F(DataKitFont, LongestParameterLabelEndsBeforeTheValues) {
    // The parameter page prints labels of up to 29 characters at x 8 and their values from x 160.
    // The worst such label: 28 of the glyph that advances the pen most, then the one whose ink
    // reaches furthest right.
    char widest = '!', furthest = '!';
    int32_t advance = 0, reach = 0;
    for (int code = 33; code < 96; code++) {
        Ink ink = printed(0, 100, std::string(1, char(code)));
        if (textState.end.x > advance) {
            advance = textState.end.x;
            widest = char(code);
        }
        if (!ink.empty() && ink.rbegin()->first > reach) {
            reach = ink.rbegin()->first;
            furthest = char(code);
        }
    }
    std::string label = std::string(28, widest) + furthest;
    Ink ink = printed(8, 192, label);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.rbegin()->first, 160) << label;
    EXPECT_LT(textState.end.x, 160) << label;
}

} // namespace
