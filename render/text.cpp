#include "render/text.h"

#include "render/primitives.h"

const int32_t TextSpacing = -1;
TextState textState;

namespace {

// Pen arithmetic wraps like the 32-bit registers it was written for, instead of overflowing.
int32_t advance(int32_t pen, int32_t by) {
    return int32_t(uint32_t(pen) + uint32_t(by));
}

// Prints from pen; each glyph advances by the metrics left after drawing it, which for a
// character without a glyph are still those of the character before. The bank and the clip window
// are looked up once per line, and the metrics are kept here and left behind at the end, as drawing
// glyph by glyph would leave them.
void printFrom(int32_t pen, int32_t y, uint32_t bank, const char* text) {
    const bool inTable = bank < uint32_t(spriteBankTable.slotCount);
    if (!frameBuffer.ready || !inTable || !spriteBankTable.slots[bank].block) {
        for (const char* c = text; *c; c++) {
            drawSprite(pen, y, glyphFrame(bank, uint8_t(*c)));
            pen = advance(pen, advance(frameMetrics.width, TextSpacing));
        }
        textState.end = {pen, y};
        return;
    }
    const SpriteBank& font = spriteBankTable.slots[bank];
    const ClipWindow& clip = currentClipWindow();
    FrameMetrics metrics = frameMetrics;
    for (const char* c = text; *c; c++) {
        const SpriteRef ref = glyphFrame(bank, uint8_t(*c));
        const uint32_t number = ref & 0xFFFF;
        // A character above 127 carries into another slot: looked up there, as drawSprite would.
        const SpriteFrame* frame = (ref >> 16) != bank                           ? findSpriteFrame(ref)
                                   : number != 0 && number - 1 < font.frameCount ? &font.frames[number - 1]
                                                                                 : nullptr;
        if (frame) {
            metrics = {frame->width, frame->height, frame->hotX, frame->hotY};
            drawSpriteFrame(pen, y, *frame, clip);
        }
        pen = advance(pen, advance(metrics.width, TextSpacing));
    }
    frameMetrics = metrics;
    textState.end = {pen, y};
}

} // namespace

void resetText() {
    textState = {};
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
