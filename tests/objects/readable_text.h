#pragma once
// Pictures of the full-page editors read back as text. The game data gets a font whose every glyph
// is one pixel of its frame number followed by a blank column (so each character is one pixel, and
// a text of n characters covers n columns) and a pointer that draws nothing, so a presented picture
// holds only what the overlay drew and can be compared with one built by hand.
#include "platform/host_sim_display.h"

#include <cstdint>
#include <string>
#include <vector>

// The datakit's game data in the folder, with the readable font and the invisible pointer.
bool writeReadableGameData(const std::string& folder);

// A 320 x 200 picture of palette indices.
using IndexPicture = std::vector<uint8_t>;

// A presented picture turned back into palette indices.
IndexPicture indicesOf(const SimPicture& picture);
// Every presented picture still kept by the simulated host, oldest first.
std::vector<IndexPicture> presentedPictures();

struct PlacedText {
    int32_t x, y;
    std::string text;
};

// What printing the texts with the readable font leaves on a picture of colour 0.
IndexPicture picturePrinting(const std::vector<PlacedText>& texts);
// Fills a rectangle of a picture with one colour.
void fillRectangle(IndexPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint8_t colour);

// The text that starts at (x, y), read rightwards up to the first pixel of colour 0.
std::string textAt(const IndexPicture& picture, int32_t x, int32_t y);
// Every run of drawn pixels as "y x: text", characters for glyph colours and {n} for other colours, so
// two pictures are equal exactly when their descriptions are; for readable failure messages.
std::vector<std::string> describe(const IndexPicture& picture);
