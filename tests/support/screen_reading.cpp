/*
 * Reads texts and one-pixel bank frames back out of an IndexPicture or the live frame buffer,
 * mapping colours through glyphCharacter and pictureFrame from the readable banks. framePicture
 * copies the buffer, so the same readers serve both sources. textAt treats colours 0 and 1 as
 * background, while describe ends runs only at colour 0.
 */
#include "tests/support/screen_reading.h"

#include "platform/frame_buffer.h"

namespace {

constexpr int32_t width = 320;
constexpr int32_t height = 200;

uint8_t colourAt(const IndexPicture& picture, int32_t x, int32_t y) {
    return picture[size_t(y) * width + size_t(x)];
}

bool background(uint8_t colour) {
    return colour == 0 || colour == 1;
}

} // namespace

IndexPicture framePicture() {
    // Copies the first 320 x 200 pixels as they lie, row after row.
    return IndexPicture(frameBuffer.pixels, frameBuffer.pixels + size_t(width) * height);
}

uint8_t pixelAt(int32_t x, int32_t y) {
    return frameBuffer.pixels[size_t(y) * frameBuffer.width + size_t(x)];
}

ScreenTexts screenTexts(const IndexPicture& picture) {
    ScreenTexts texts;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            if (!glyphCharacter(colourAt(picture, x, y))) continue;
            // The map orders its keys by x first and then y, so it iterates in column order, not
            // reading order. x is left at the run's end, so each run is stored once, under its
            // first pixel.
            std::string& text = texts[{x, y}];
            for (; x < width && glyphCharacter(colourAt(picture, x, y)); x++)
                text += glyphCharacter(colourAt(picture, x, y));
        }
    }
    return texts;
}

ScreenTexts screenTexts() {
    return screenTexts(framePicture());
}

std::string textAt(const IndexPicture& picture, int32_t x, int32_t y) {
    std::string text;
    // Shows that (x, y) lies inside a longer run: with glyphs at columns 10 to 12, textAt at 11
    // reads "#" followed by the characters at 11 and 12.
    if (x > 0 && !background(colourAt(picture, x - 1, y)) && !background(colourAt(picture, x, y))) text = "#";
    for (; x < width && !background(colourAt(picture, x, y)); x++) {
        char c = glyphCharacter(colourAt(picture, x, y));
        text += c ? c : '#';
    }
    return text;
}

std::string textAt(int32_t x, int32_t y) {
    return textAt(framePicture(), x, y);
}

int32_t pictureAt(PictureBank bank, int32_t x, int32_t y) {
    return pictureFrame(bank, pixelAt(x, y));
}

std::map<ScreenPoint, int32_t> picturesShown(PictureBank bank) {
    std::map<ScreenPoint, int32_t> shown;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (int32_t frame = pictureAt(bank, x, y)) shown[{x, y}] = frame;
    return shown;
}

std::vector<std::string> describe(const IndexPicture& picture) {
    std::vector<std::string> runs;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            // Unlike in textAt, colour 1 belongs to a run here and shows as {1}.
            if (colourAt(picture, x, y) == 0) continue;
            std::string run = std::to_string(y) + " " + std::to_string(x) + ": ";
            for (; x < width && colourAt(picture, x, y) != 0; x++) {
                uint8_t colour = colourAt(picture, x, y);
                char c = glyphCharacter(colour);
                run += c ? std::string(1, c) : "{" + std::to_string(colour) + "}";
            }
            runs.push_back(run);
        }
    return runs;
}
