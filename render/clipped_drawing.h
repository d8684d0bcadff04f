#pragma once
// The drawing behind drawSprite, drawBlock and drawLayer, taking 64-bit positions so that callers
// may pass corners computed beyond the 32-bit range. The frame buffer must be ready.
#include <cstdint>

// The picture must have passed runLengthPictureFits.
void decodeRunLengthPicture(const uint8_t* picture, int64_t x, int64_t y);
// Block number n of the block set with its top-left corner at (x, y), clipped.
void drawBlockAt(int64_t x, int64_t y, uint32_t n);
