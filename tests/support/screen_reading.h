#pragma once
// An editor's picture read back through the readable banks (tests/support/readable_banks.h): its texts
// and the frames of the one-pixel banks. A picture is 320 x 200 palette indices, row by row: the frame
// buffer, or a presented picture turned back into indices.
#include "tests/support/readable_banks.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using ScreenPoint = std::pair<int32_t, int32_t>; // x, y
using ScreenTexts = std::map<ScreenPoint, std::string>;
using IndexPicture = std::vector<uint8_t>;

// The frame buffer's pixels as a picture.
IndexPicture framePicture();
// The frame buffer's pixel at (x, y).
uint8_t pixelAt(int32_t x, int32_t y);

// Every run of glyph pixels, by the point of its first character; of the frame buffer by default.
ScreenTexts screenTexts(const IndexPicture& picture);
ScreenTexts screenTexts();

// What row y shows from x on, up to the first background pixel (colour 0 or 1): glyphs as their
// characters, any other colour as '#'; empty when (x, y) is background. Led by a '#' when the pixel
// left of x is no background either, so a text that starts further left never reads as one that
// starts at (x, y). Of the frame buffer by default.
std::string textAt(const IndexPicture& picture, int32_t x, int32_t y);
std::string textAt(int32_t x, int32_t y);

// The frame of the bank whose pixel is at (x, y) of the frame buffer; 0 when there is none.
int32_t pictureAt(PictureBank bank, int32_t x, int32_t y);
// Every pixel of the bank's frames in the frame buffer: its point and its frame.
std::map<ScreenPoint, int32_t> picturesShown(PictureBank bank);

// Every run of pixels other than colour 0 as "y x: text", characters for glyph colours and {n} for
// other colours, so two pictures are equal exactly when their descriptions are; for readable failure
// messages.
std::vector<std::string> describe(const IndexPicture& picture);
