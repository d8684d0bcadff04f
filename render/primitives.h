#pragma once
// The clip window that limits all drawing into the frame buffer, and the primitives that draw
// without sprites: clearing, single pixels and straight lines.
#include "platform/frame_buffer.h"

#include <cstdint>

struct ClipWindow {
    int32_t left, top, right, bottom; // right and bottom exclusive
};

// The clip window and the creation of the frame buffer it belongs to: a new frame buffer brings back
// the whole picture.
struct ClipState {
    ClipWindow window = {};
    uint32_t generation = 0;
};

extern ClipState clipState;

// Start-up values: the whole picture of the frame buffer there is.
void resetClipState();

// The clip window in force: the whole picture after each creation of the frame buffer, until
// setClipWindow narrows it.
const ClipWindow& currentClipWindow();

// Takes the window only if it is non-empty and lies inside the picture (compared unsigned, so a
// negative value is refused); otherwise changes nothing.
void setClipWindow(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

// Every pixel of the picture, clip window or not.
void clearFrame(uint8_t colour);

// One pixel, if it lies inside the clip window.
void plotPixel(int32_t x, int32_t y, uint8_t colour);

// A line stepped along its longer axis, clipped; a rightward or downward line leaves out its end point.
void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
