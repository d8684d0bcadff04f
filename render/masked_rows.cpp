/*
 * Builds masked rows from a checked run-length picture and lays them over the frame buffer.
 * Decoding writes one colour word and one mask word per 8 columns of each row. Drawing skips the
 * rows outside the clip window and blends the rest, one or two words per row.
 */
#include "render/masked_rows.h"

#include <cstring>

void decodeMaskedRows(const uint8_t* p, uint32_t width, uint32_t height, uint64_t* rows) {
    const uint32_t words = (width + 7) / 8;
    for (uint32_t row = 0; row < height; row++) {
        // Zeroed so that the colours under gaps are 0: blending ORs the colours in, and a stray
        // value under a cleared mask would show through.
        uint8_t colours[maskedRowsMaxWidth] = {};
        uint8_t mask[maskedRowsMaxWidth] = {};
        uint32_t x = 0;
        for (uint8_t code = *p++; code != 0xFF; code = *p++) {
            if (code >= 0x80) {
                x += code - 0x80u;
                continue;
            }
            std::memcpy(colours + x, p, code);
            std::memset(mask + x, 0xFF, code);
            p += code;
            x += code;
        }
        for (uint32_t word = 0; word < words; word++, rows += 2) {
            std::memcpy(&rows[0], colours + 8 * word, 8);
            std::memcpy(&rows[1], mask + 8 * word, 8);
        }
    }
}

namespace {

// One word of colours laid over 8 pixels through its mask.
inline void blendWord(uint8_t* at, const uint64_t* colourAndMask) {
    uint64_t pixels;
    std::memcpy(&pixels, at, 8);
    pixels = (pixels & ~colourAndMask[1]) | colourAndMask[0];
    std::memcpy(at, &pixels, 8);
}

} // namespace

void drawMaskedRows(const uint64_t* rows, uint32_t width, uint32_t height, int64_t x, int64_t y,
                    const ClipWindow& clip) {
    const uint32_t words = (width + 7) / 8;
    int64_t first = y < clip.top ? clip.top - y : 0;
    int64_t last = y + height > clip.bottom ? clip.bottom - y : height;
    const size_t stride = frameBuffer.width;
    uint8_t* line = frameBuffer.pixels + size_t(y + first) * stride + size_t(x);
    // Example: y = -3 with the window's top at 0 gives first = 3, so drawing starts on the
    // window's top row and rows skips 3 x words x 2 values.
    rows += size_t(first) * words * 2;
    // One word (a glyph) or two (a 16-pixel block) per row.
    if (words == 1) {
        for (int64_t row = first; row < last; row++, line += stride, rows += 2) blendWord(line, rows);
        return;
    }
    for (int64_t row = first; row < last; row++, line += stride, rows += 4) {
        blendWord(line, rows);
        blendWord(line + 8, rows + 2);
    }
}
