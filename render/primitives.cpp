/*
 * Keeps the clip window tied to the frame buffer's generation and draws pixels and lines through
 * it. currentClipWindow falls back to the whole picture whenever the generation has moved on.
 * drawLine works out each step's position by division from its start point, and writes through
 * putPixel only after checking against the window.
 */
#include "render/primitives.h"

#include <cstdlib>
#include <cstring>

ClipState clipState;

void resetClipState() {
    clipState = {};
}

const ClipWindow& currentClipWindow() {
    if (clipState.generation != frameBuffer.generation) {
        clipState.generation = frameBuffer.generation;
        clipState.window = {0, 0, int32_t(frameBuffer.width), int32_t(frameBuffer.height)};
    }
    return clipState.window;
}

void setClipWindow(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    // Unsigned comparisons: a negative value arrives huge and is refused.
    if (left >= right || top >= bottom) return;
    if (left >= frameBuffer.width || top >= frameBuffer.height) return;
    if (right > frameBuffer.width || bottom > frameBuffer.height) return;
    // Brings the generation up to date first: otherwise the next currentClipWindow would see a new
    // generation and overwrite the narrowed window with the whole picture.
    currentClipWindow();
    clipState.window = {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

void clearFrame(uint8_t colour) {
    if (!frameBuffer.ready) return;
    // The rows are contiguous and the width a multiple of 4, so the picture's word stores are one fill.
    std::memset(frameBuffer.pixels, colour, size_t(frameBuffer.width / 4 * 4) * frameBuffer.height);
}

static inline bool insideClip(int32_t x, int32_t y) {
    const ClipWindow& clip = currentClipWindow();
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

void plotPixel(int32_t x, int32_t y, uint8_t colour) {
    if (!frameBuffer.ready || !insideClip(x, y)) return;
    frameBuffer.pixels[size_t(y) * size_t(frameBuffer.width) + size_t(x)] = colour;
}

// No readiness or clip test: only drawLine calls it, after both checks.
static inline void putPixel(int32_t x, int32_t y, uint8_t colour) {
    frameBuffer.pixels[size_t(y) * size_t(frameBuffer.width) + size_t(x)] = colour;
}

// The other coordinate is computed afresh at every step (no error accumulator), in 64 bits so that
// far-off end points cannot overflow; the quotient always fits back into 32 bits.
static inline int32_t interpolate(int32_t start, int64_t steps, int64_t delta, int64_t length) {
    // Division truncates toward zero: start 0, delta 3, length 10 and steps 5 give 15 / 10 = 1.
    return int32_t(start + steps * delta / length);
}

void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    if (!frameBuffer.ready) return;
    int64_t dx = x2 >= x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    int64_t dy = y2 >= y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
    const ClipWindow& c = currentClipWindow();
    if (dx >= dy) {
        // With dx >= dy, a dx of 0 means both are 0: a single point.
        if (dx == 0) {
            plotPixel(x1, y1, colour);
            return;
        }
        int64_t length = dx;
        int64_t deltaY = int64_t(y2) - y1;
        if (x2 >= x1) {
            if (x1 >= c.right || x2 < c.left) return;
            // Starting at the window's left edge still measures steps from x1, so a clipped line
            // keeps its slope; the test x < x2 leaves the end point out.
            for (int32_t x = x1 > c.left ? x1 : c.left; x < c.right && x < x2; x++) {
                int32_t y = interpolate(y1, int64_t(x) - x1, deltaY, length);
                if (y >= c.top && y < c.bottom) putPixel(x, y, colour);
            }
        } else {
            if (x1 < c.left || x2 >= c.right) return;
            // A leftward line starts at the window's right edge at the farthest, and it keeps x2
            // itself (x >= x2).
            for (int32_t x = x1 < c.right - 1 ? x1 : c.right - 1; x >= c.left && x >= x2; x--) {
                int32_t y = interpolate(y1, int64_t(x1) - x, deltaY, length);
                if (y >= c.top && y < c.bottom) putPixel(x, y, colour);
            }
        }
        return;
    }
    // A steep line does the same, stepping along y and computing x.
    int64_t length = dy;
    int64_t deltaX = int64_t(x2) - x1;
    if (y2 >= y1) {
        if (y1 >= c.bottom || y2 < c.top) return;
        for (int32_t y = y1 > c.top ? y1 : c.top; y < c.bottom && y < y2; y++) {
            int32_t x = interpolate(x1, int64_t(y) - y1, deltaX, length);
            if (x >= c.left && x < c.right) putPixel(x, y, colour);
        }
    } else {
        if (y1 < c.top || y2 >= c.bottom) return;
        for (int32_t y = y1 < c.bottom - 1 ? y1 : c.bottom - 1; y >= c.top && y >= y2; y--) {
            int32_t x = interpolate(x1, int64_t(y1) - y, deltaX, length);
            if (x >= c.left && x < c.right) putPixel(x, y, colour);
        }
    }
}
