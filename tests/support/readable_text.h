#pragma once
// Pictures read back as text. The readable font draws the glyph of frame f as one pixel of colour
// readableGlyphColour(f) followed by a blank column, so with the text spacing of -1 every character is
// one pixel and a printed string is a run of glyph-coloured pixels starting at its print position. The
// fixture actor bank draws frame f as one pixel of colour actorFrameColour(f), never a glyph colour,
// at the drawing point. In the readable game data the pointer draws nothing and every palette colour
// is distinct, so a presented picture holds only what the editor drew and turns back into indices.
#include "platform/host_sim_display.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The colour of glyph frame f (1..64) in the readable font, and the character of a colour (0 when the
// colour is no glyph's).
uint8_t readableGlyphColour(int32_t frame);
char readableCharacter(uint8_t colour);

// The encoded ".spr" files of the two fixture banks.
std::string readableFontBank();
std::string oneColourPerFrameBank(); // frames 1..130

// The colour the fixture actor bank draws for frame f.
uint8_t actorFrameColour(int32_t frame);

// The datakit's game data in the folder (unscaled picture), with the readable font, the invisible
// pointer and a palette of distinct colours.
bool writeReadableGameData(const std::string& folder);

// A 320 x 200 frame buffer with the readable font in slot 0 and the fixture actor bank in slots 1 to
// 11, their files written into the folder.
bool setUpOverlayDrawing(const std::string& folder);

// The frame-buffer pixel at (x, y).
uint8_t pixelAt(int32_t x, int32_t y);

struct ShownText {
    int32_t x, y;
    std::string text;
    auto operator<=>(const ShownText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownText& shown);

// Every run of glyph pixels in the frame buffer, with the point it starts at.
std::set<ShownText> shownTexts();

// A 320 x 200 picture of palette indices.
using IndexPicture = std::vector<uint8_t>;

// A presented picture turned back into palette indices.
IndexPicture indicesOf(const SimPicture& picture);
// Every presented picture still kept by the simulated host, oldest first.
std::vector<IndexPicture> presentedPictures();
// What the screen showed after each pass from first to last of the main loop: the last picture handed
// over up to that pass (an unchanged picture is not handed over again).
std::vector<IndexPicture> picturesOfPasses(int32_t first, int32_t last);

struct PlacedText {
    int32_t x, y;
    std::string text;
};

// What printing the texts with the readable font leaves on a picture of colour 0.
IndexPicture picturePrinting(const std::vector<PlacedText>& texts);
// Fills a rectangle of a picture with one colour.
void fillRectangle(IndexPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint8_t colour);

// The text that starts at (x, y), read rightwards up to the first pixel of colour 0.
std::string textAt(const IndexPicture& picture, int32_t x, int32_t y);
// Every run of drawn pixels as "y x: text", characters for glyph colours and {n} for other colours, so
// two pictures are equal exactly when their descriptions are; for readable failure messages.
std::vector<std::string> describe(const IndexPicture& picture);
