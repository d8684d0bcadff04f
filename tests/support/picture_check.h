#pragma once
// Reference drawing for picture tests: what a correct clipped drawing leaves in the frame buffer,
// worked out pixel by pixel, independent of the decoders under test.
#include "tests/fixtures/fixture_files.h"

#include <cstdint>
#include <vector>

// A copy of the frame buffer's pixels.
std::vector<uint8_t> framePixels();

// The pixels after drawing the picture with its top-left corner at (x, y) over `before` (a copy
// of the frame buffer), clipped to the clip window, gaps transparent.
std::vector<uint8_t> expectedDrawing(std::vector<uint8_t> before, const Picture& picture, int64_t x,
                                     int64_t y);
