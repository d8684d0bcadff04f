#pragma once
// The off-screen picture of 8-bit palette indices, its clip window, and the primitives that draw
// without sprites.
#include <cstdint>

struct FrameBuffer {
    uint8_t* pixels;     // width x height, rows contiguous
    uint32_t width;      // a multiple of 16
    uint32_t height;
    bool ready;          // drawing does nothing while clear
    uint8_t* ownedBlock; // the block allocated here; null when the display lends the pixels
};

struct ClipWindow {
    int32_t left, top, right, bottom; // right and bottom exclusive
};

extern FrameBuffer frameBuffer;
extern ClipWindow clipWindow;

void resetFrameBuffer(); // releases and puts both back to start-up values

// Returns false (and leaves the frame buffer not ready) when the block cannot be allocated.
bool createFrameBuffer(uint32_t width, uint32_t height, uint8_t* lentPixels);
void releaseFrameBuffer();
void setClipWindow(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
void clearFrame(uint8_t colour);
void plotPixel(int32_t x, int32_t y, uint8_t colour);
void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
