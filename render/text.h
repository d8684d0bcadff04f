#pragma once
// Text printed with the glyphs of a font bank.
#include "render/sprites.h"
#include <cstdint>

struct TextPosition {
    int32_t x = 0, y = 0;
};

extern const int32_t TextSpacing; // -1: each glyph starts on the last column of the one before

// What printing leaves for the code after it.
struct TextState {
    TextPosition end = {}; // the pen after the most recent print
};

extern TextState textState;

// Start-up values: the pen at 0, 0.
void resetText();

SpriteRef glyphFrame(uint32_t bank, uint8_t character);
void printText(int32_t x, int32_t y, uint32_t bank, const char* text);
void printCentred(int32_t y, uint32_t bank, const char* text);
