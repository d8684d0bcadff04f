#pragma once
// Fixture pictures that let a test read the screen back: a font whose every glyph is one pixel of its
// own colour (each character one pixel, the next in the next column), editor markers of one pixel each,
// and blocks of one colour each. None of these colours is 0 or 1, the flickering background.
#include "tests/support/scenario.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

constexpr uint8_t glyphColour(int32_t frame) {
    return uint8_t(frame + 1); // 2 to 65
}
constexpr uint8_t markerColour(int32_t frame) {
    return uint8_t(100 + frame); // frames 1 to 23 of the editor bank
}
constexpr uint8_t blockColour(int32_t block) {
    return uint8_t(200 + block); // 16 x 16, raw
}
constexpr int32_t fixtureBlockCount = 20;

// Writes the fixture font and markers over the game data in folder/data, and the block set to
// folder/blocks.blk.
void writeReadableBanks(const std::string& folder);
// For unit tests: a fresh 320 x 200 frame buffer, the fixture font in slot 0, the markers in slot 12
// and the fixture block set, from files written into folder.
void loadReadableScreen(const std::string& folder);
// Loads folder/blocks.blk as the block set and gives the mission its count.
void loadFixtureBlocks(const std::string& folder);

// Every run of glyph pixels in the frame buffer: (y, x of its first character) -> text.
using ScreenTexts = std::map<std::pair<int32_t, int32_t>, std::string>;
ScreenTexts screenTexts();
// The text printed at (x, y): the glyph pixels from there on up to the first pixel that is none.
std::string textAt(int32_t x, int32_t y);
// The marker frame whose pixel is at (x, y); 0 for none.
int32_t markerAt(int32_t x, int32_t y);

// Runs the editor on the game data in the current folder as start-up would, with prepare run on the
// emptied mission just before the main loop; gives the exit status. The frame buffer still holds the
// last pass's picture afterwards.
int runEditorOn(const std::function<void()>& prepare);
