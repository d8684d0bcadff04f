#pragma once
// Pictures the editor presented on the simulated host, turned back into palette indices, and the
// pictures a test expects of them. Needs the distinct palette of the readable game data.
#include "platform/host_sim_display.h"
#include "tests/support/screen_reading.h"

#include <cstdint>
#include <string>
#include <vector>

// A presented picture turned back into palette indices; 255 for a colour that is in no entry.
IndexPicture indicesOf(const SimPicture& picture);
// Every presented picture still kept by the simulated host, oldest first.
std::vector<IndexPicture> presentedPictures();
// What the screen showed after each pass from first to last of the main loop: the last picture handed
// over up to that pass (an unchanged picture is not handed over again).
std::vector<IndexPicture> picturesOfPasses(int32_t first, int32_t last);

struct PlacedText {
    int32_t x, y;
    std::string text;
};

// What printing the texts with the readable font leaves on a picture of colour 0.
IndexPicture picturePrinting(const std::vector<PlacedText>& texts);
// Fills a rectangle of a picture with one colour.
void fillRectangle(IndexPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint8_t colour);
