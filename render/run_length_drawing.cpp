// The run-length decoder that sprites and run-length blocks share: one that clips every run to the
// clip window, and one for pictures wholly inside it, which skips the clipping.
#include "render/clipped_drawing.h"

void decodeRunLengthPicture(const uint8_t* p, int64_t x, int64_t y) {
    const ClipWindow clip = currentClipWindow();
    int64_t row = y;
    // Rows above the window are parsed and dropped; a picture that ends there draws nothing.
    for (; row < clip.top; row++) {
        for (uint8_t code = *p++; code != 0xFF; code = *p++)
            if (code < 0x80) p += code;
        if (*p == 0x00) return;
    }
    if (row >= clip.bottom) return;
    uint8_t* line = frameBuffer.pixels + size_t(row) * frameBuffer.width;
    for (;;) {
        int64_t column = x;
        for (uint8_t code = *p++; code != 0xFF; code = *p++) {
            if (code >= 0x80) {
                column += code - 0x80;
                continue;
            }
            int64_t from = column > clip.left ? column : clip.left;
            int64_t to = column + code < clip.right ? column + code : clip.right;
            if (from < to) copyRun(line + from, p + (from - column), uint32_t(to - from));
            p += code;
            column += code;
        }
        // Rows below the window are never read.
        if (*p == 0x00 || ++row >= clip.bottom) return;
        line += frameBuffer.width;
    }
}

void decodeWholeRunLengthPicture(const uint8_t* p, int64_t x, int64_t y) {
    const size_t stride = frameBuffer.width;
    uint8_t* line = frameBuffer.pixels + size_t(y) * stride + size_t(x);
    for (;;) {
        uint8_t* out = line;
        for (uint32_t code = *p++; code != 0xFF; code = *p++) {
            if (code >= 0x80) {
                out += code - 0x80;
                continue;
            }
            copyRun(out, p, code);
            p += code;
            out += code;
        }
        if (*p == 0x00) return;
        line += stride;
    }
}
