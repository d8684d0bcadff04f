#include "render/text.h"

const int32_t TextSpacing = -1;
TextPosition TextEndPosition = {};

namespace {

// Pen arithmetic wraps like the 32-bit registers it was written for, instead of overflowing.
int32_t advance(int32_t pen, int32_t by) {
    return int32_t(uint32_t(pen) + uint32_t(by));
}

// Prints from pen; each glyph advances by the metrics left after drawing it, which for a
// character without a glyph are still those of the character before.
void printFrom(int32_t pen, int32_t y, uint32_t bank, const char* text) {
    for (const char* c = text; *c; c++) {
        drawSprite(pen, y, glyphFrame(bank, uint8_t(*c)));
        pen = advance(pen, advance(frameMetrics.width, TextSpacing));
    }
    TextEndPosition = {pen, y};
}

} // namespace

void resetText() {
    TextEndPosition = {};
}

SpriteRef glyphFrame(uint32_t bank, uint8_t character) {
    // The byte is taken as signed, so codes 128 to 255 carry below zero and the reference ends up
    // in a slot that holds no bank: such characters draw nothing.
    uint32_t c = uint32_t(int32_t(int8_t(character)));
    if (c >= 96) c -= 96;
    if (c >= 64) c -= 64;
    return bank * 65536u + c + 1u;
}

void printText(int32_t x, int32_t y, uint32_t bank, const char* text) {
    printFrom(x, y, bank, text);
}

void printCentred(int32_t y, uint32_t bank, const char* text) {
    // Measuring zeroes the metrics for a character without a glyph, so it counts only the spacing.
    int32_t total = 0;
    for (const char* c = text; *c; c++) {
        spriteFrameInfo(glyphFrame(bank, uint8_t(*c)));
        total = advance(total, advance(frameMetrics.width, TextSpacing));
    }
    printFrom(advance(160, -(total / 2)), y, bank, text);
}
