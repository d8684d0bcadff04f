#pragma once
// Fixture pictures whose drawings read back from a picture: every glyph of the font, every frame of
// the actor banks, of the closet pictures and of the editor's markers is one pixel of its own colour,
// and every block of the fixture block set a 16 x 16 square of its own. No colour serves two of them,
// and none is 0 or 1 (the flickering background), 6 (the arrow actor's pixel) or 7 (the text cursor),
// the colours the editor draws by itself.
//
// Glyph f is its pixel and a blank column: with the text spacing of -1 each character is one pixel,
// the next in the next column, so a printed string is a run of glyph pixels from its print position.
// Every other frame has its pixel on its drawing point, except two frames of the editor bank: frame 1,
// the pointer, draws nothing, so that a picture holds only what the editor drew; frame 4, the row
// marker that the lift editor draws left of the picture at x = -6, shows on its drawing point and
// again rowMarkerShift columns right of it, where it can be seen.
#include <cstdint>
#include <string>

constexpr int32_t glyphFrameCount = 64;
constexpr int32_t actorFrameCount = 130;
constexpr int32_t closetFrameCount = 10;
constexpr int32_t editorFrameCount = 23;
constexpr int32_t fixtureBlockCount = 20;
constexpr int32_t rowMarkerShift = 8;

// The banks of one-pixel pictures besides the font. The actor bank stands in every actor slot, 1 to
// 11 but the closet slot 9.
enum PictureBank { actorBank, closetBank, editorBank };

// The colour ranges, one after another from colour 8 on; 255 stays free for "no palette colour".
constexpr int32_t actorColourBase = 7; // + frame
constexpr int32_t glyphColourBase = actorColourBase + actorFrameCount;
constexpr int32_t closetColourBase = glyphColourBase + glyphFrameCount;
constexpr int32_t editorColourBase = closetColourBase + closetFrameCount;
constexpr int32_t blockColourBase = editorColourBase + editorFrameCount;
static_assert(blockColourBase + fixtureBlockCount <= 254);

// The colour of glyph frame f (1..64), and the character of a colour (0 when it is no glyph's).
constexpr uint8_t glyphColour(int32_t frame) {
    return uint8_t(glyphColourBase + frame);
}
char glyphCharacter(uint8_t colour);

// The colour of a bank's frame, and the frame of a colour (0 when it is none of the bank's).
uint8_t pictureColour(PictureBank bank, int32_t frame);
int32_t pictureFrame(PictureBank bank, uint8_t colour);

// The colour of fixture block n (1..fixtureBlockCount).
constexpr uint8_t blockColour(int32_t block) {
    return uint8_t(blockColourBase + block);
}

// The datakit's game data in the folder, unscaled, with the thirteen banks replaced by the readable
// ones, a palette in which every colour is distinct (so a presented picture turns back into palette
// indices) and the fixture block set in folder/blocks.blk.
bool writeReadableGameData(const std::string& folder);

// For calling overlays directly: a fresh 320 x 200 frame buffer cleared to 0, the readable banks in
// slots 0 to 12 as start-up loads them and the fixture block set as the mission's, their files
// written into the folder.
bool loadReadableScreen(const std::string& folder);

// Loads folder/blocks.blk as the block set and gives the mission its block count.
bool loadFixtureBlocks(const std::string& folder);
