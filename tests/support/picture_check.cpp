#include "tests/support/picture_check.h"

#include "render/primitives.h"

std::vector<uint8_t> framePixels() {
    return std::vector<uint8_t>(frameBuffer.pixels,
                                frameBuffer.pixels + size_t(frameBuffer.width) * frameBuffer.height);
}

std::vector<uint8_t> expectedDrawing(std::vector<uint8_t> before, const Picture& picture, int64_t x,
                                     int64_t y) {
    for (int64_t row = currentClipWindow().top; row < currentClipWindow().bottom; row++) {
        for (int64_t column = currentClipWindow().left; column < currentClipWindow().right; column++) {
            int64_t u = column - x, v = row - y;
            if (u < 0 || v < 0 || u >= picture.width || v >= picture.height) continue;
            int16_t pixel = picture.pixels[size_t(v) * picture.width + size_t(u)];
            if (pixel != transparentPixel)
                before[size_t(row) * frameBuffer.width + size_t(column)] = uint8_t(pixel);
        }
    }
    return before;
}
