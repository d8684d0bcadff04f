#pragma once
// Reading an object editor's overlay back from the frame buffer. The fixture font draws the glyph of
// frame f as one pixel of colour 100 + f followed by a blank column, so with the text spacing of -1
// every character is one pixel and a printed string is a run of text-coloured pixels starting at its
// print position. The fixture actor bank draws frame f as one pixel of colour actorFrameColour(f),
// never a text colour, at the drawing point.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

struct ShownText {
    int32_t x, y;
    std::string text;
    auto operator<=>(const ShownText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ShownText& shown);

// The encoded ".spr" files of the two fixture banks.
std::string readableFontBank();
std::string oneColourPerFrameBank(); // frames 1..130

// The colour the fixture actor bank draws for frame f.
uint8_t actorFrameColour(int32_t frame);

// Every run of text pixels in the frame buffer, with the point it starts at.
std::set<ShownText> shownTexts();

// Our own game data in the folder, with the readable font in place of the real one.
bool writeReadableGameData(const std::string& folder);

// A 320 x 200 frame buffer with the readable font in slot 0 and the fixture actor bank in slots 1 to
// 11, their files written into the folder.
bool setUpOverlayDrawing(const std::string& folder);

// The frame-buffer pixel at (x, y).
uint8_t pixelAt(int32_t x, int32_t y);
