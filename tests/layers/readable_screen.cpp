/*
 * Builds one-pixel fixture sprite banks and a block set, loads them into a fresh frame buffer, and
 * reads text and markers back from its pixels. Glyph colours (2 to 65), marker colours (101 to
 * 123) and block colours (201 to 220) never overlap, so one pixel's colour tells which picture
 * landed there. The load helpers must run before the readers, which take coordinates inside the
 * frame buffer.
 */
#include "tests/layers/readable_screen.h"

#include "mission/mission.h"
#include "platform/frame_buffer.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sixty-four glyph pictures, each holding its own glyph colour and the transparent pixel, so glyph
// f leaves colour f + 1 where it is printed.
std::string fontBank() {
    std::vector<Picture> glyphs;
    for (int32_t f = 1; f <= 64; f++) glyphs.push_back({2, 1, 0, 0, {glyphColour(f), transparentPixel}});
    return encodeSpriteBank(glyphs);
}

std::string markerBank() {
    std::vector<Picture> markers;
    for (int32_t f = 1; f <= 23; f++) markers.push_back(solidPicture(1, 1, markerColour(f)));
    return encodeSpriteBank(markers);
}

std::string blockSetFile() {
    std::vector<BlockSource> blocks;
    for (int32_t n = 1; n <= fixtureBlockCount; n++)
        blocks.push_back({true, solidPicture(16, 16, blockColour(n))});
    return encodeBlockSet(16, 16, blocks);
}

// The character of a glyph colour, 0 when the colour is no glyph.
char glyphCharacter(uint8_t colour) {
    int32_t frame = colour - 1;
    // Frames 1 to 32 give character codes 64 to 95 and frames 33 to 64 give 32 to 63; colour 2 is
    // frame 1, code 64, while colours 0 and 1 give frames of 0 or less and so 0.
    if (frame >= 1 && frame <= 32) return char(frame + 63);
    if (frame >= 33 && frame <= 64) return char(frame - 1);
    return 0;
}

// Row-major index with no range check, so x and y must lie inside the frame buffer.
uint8_t pixel(int32_t x, int32_t y) {
    return frameBuffer.pixels[y * int32_t(frameBuffer.width) + x];
}

} // namespace

void writeReadableBanks(const std::string& folder) {
    writeBytes(folder + "/data/smallfnt.spr", fontBank());
    writeBytes(folder + "/data/editor.spr", markerBank());
    writeBytes(folder + "/blocks.blk", blockSetFile());
}

void loadFixtureBlocks(const std::string& folder) {
    ASSERT_EQ(loadBlockSet((folder + "/blocks.blk").c_str()), 1);
    // Keeps the mission's block count equal to the loaded set's.
    mission.blockCount = int32_t(blockSet.count);
}

void loadReadableScreen(const std::string& folder) {
    writeBytes(folder + "/font.spr", fontBank());
    writeBytes(folder + "/editor.spr", markerBank());
    writeBytes(folder + "/blocks.blk", blockSetFile());
    // A fresh 320 x 200 buffer before the banks load; the files here go straight into folder, not
    // folder/data as in writeReadableBanks.
    resetFrameBuffer();
    ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    ASSERT_EQ(loadSpriteBank(fontSlot, (folder + "/font.spr").c_str()), 1);
    ASSERT_EQ(loadSpriteBank(editorSlot, (folder + "/editor.spr").c_str()), 1);
    loadFixtureBlocks(folder);
}

ScreenTexts screenTexts() {
    ScreenTexts texts;
    for (int32_t y = 0; y < int32_t(frameBuffer.height); y++) {
        for (int32_t x = 0; x < int32_t(frameBuffer.width); x++) {
            if (!glyphCharacter(pixel(x, y))) continue;
            std::string text = textAt(x, y);
            texts[{y, x}] = text;
            // Jumps past the run; with the loop's x++ this also skips the pixel that ended it, so
            // each run is stored once, under its first column.
            x += int32_t(text.size());
        }
    }
    return texts;
}

std::string textAt(int32_t x, int32_t y) {
    std::string text;
    for (; x < int32_t(frameBuffer.width); x++) {
        char c = glyphCharacter(pixel(x, y));
        if (!c) break;
        text += c;
    }
    return text;
}

int32_t markerAt(int32_t x, int32_t y) {
    uint8_t colour = pixel(x, y);
    // Colours 101 to 123 give back frames 1 to 23; glyph and block colours give 0.
    return colour > 100 && colour <= 123 ? colour - 100 : 0;
}

int runEditorOn(const std::function<void()>& prepare) {
    if (!initialise()) return exitStatusStartupFailed;
    // prepare runs after the reset, so what it puts in the mission survives; a failed initialise
    // returns before prepare runs.
    resetMission();
    prepare();
    runMainLoop();
    return exitStatusOk;
}
