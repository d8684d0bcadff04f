/*
 * Gives a copy of the frame buffer and a reference result for drawing one picture, so a test can
 * check a decoder's drawing against a plain pixel loop under the current clip window.
 */
#include "tests/support/picture_check.h"

#include "render/primitives.h"

#include <algorithm>

std::vector<uint8_t> framePixels() {
    return std::vector<uint8_t>(frameBuffer.pixels,
                                frameBuffer.pixels + size_t(frameBuffer.width) * frameBuffer.height);
}

std::vector<uint8_t> expectedDrawing(std::vector<uint8_t> before, const Picture& picture, int64_t x,
                                     int64_t y) {
    const ClipWindow clip = currentClipWindow();
    // Only the window's pixels under the picture can change.
    const int64_t top = std::max<int64_t>(clip.top, y),
                  bottom = std::min<int64_t>(clip.bottom, y + picture.height);
    const int64_t left = std::max<int64_t>(clip.left, x),
                  right = std::min<int64_t>(clip.right, x + picture.width);
    for (int64_t row = top; row < bottom; row++) {
        for (int64_t column = left; column < right; column++) {
            int64_t u = column - x, v = row - y;
            int16_t pixel = picture.pixels[size_t(v) * size_t(picture.width) + size_t(u)];
            if (pixel != transparentPixel)
                before[size_t(row) * frameBuffer.width + size_t(column)] = uint8_t(pixel);
        }
    }
    return before;
}
