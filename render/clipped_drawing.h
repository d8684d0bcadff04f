#pragma once
// The drawing behind drawSprite, drawBlock and drawLayer, taking 64-bit positions so that callers
// may pass corners computed beyond the 32-bit range. The frame buffer must be ready.
#include "render/primitives.h"

#include <cstdint>
#include <cstring>

// Copies n pixels, a run of a picture or a row of a raw block, as a few word moves instead of a
// library call: most runs are a handful of pixels. The moves of a span overlap where n is not a whole
// number of words; source and target never overlap each other.
inline void copyRun(uint8_t* to, const uint8_t* from, uint32_t n) {
    if (n >= 16) {
        uint8_t* lastTo = to + (n - 16);
        const uint8_t* lastFrom = from + (n - 16);
        for (; to < lastTo; to += 16, from += 16) std::memcpy(to, from, 16);
        std::memcpy(lastTo, lastFrom, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = *from;
    }
}

// A picture of width x height with its top-left corner at (x, y) lies wholly inside the window.
inline bool wholeInside(const ClipWindow& clip, int64_t x, int64_t y, int64_t width, int64_t height) {
    return x >= clip.left && y >= clip.top && x + width <= clip.right && y + height <= clip.bottom;
}

// Draws a picture that passed runLengthPictureFits with its top-left corner at (x, y), clipped.
void decodeRunLengthPicture(const uint8_t* picture, int64_t x, int64_t y);
// The same for a picture whose width and height lie wholly inside the clip window: nothing to clip.
void decodeWholeRunLengthPicture(const uint8_t* picture, int64_t x, int64_t y);
// Block number n of the block set with its top-left corner at (x, y), clipped.
void drawBlockAt(int64_t x, int64_t y, uint32_t n);
