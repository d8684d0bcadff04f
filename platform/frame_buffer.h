#pragma once
// The off-screen picture of 8-bit palette indices that everything is drawn into. The display set-up
// creates it, lending it the window's own 8-bit picture when that has exactly its size, and releases it
// at shutdown; the drawing code (render/) draws into it between the two.
#include <cstdint>

struct FrameBuffer {
    uint8_t* pixels = nullptr; // width x height, rows contiguous
    uint32_t width = 0;        // a multiple of 16
    uint32_t height = 0;
    bool ready = false;            // drawing does nothing while clear
    uint8_t* ownedBlock = nullptr; // the block allocated here; null when the display lends the pixels
    // Counts creations, so the drawing code knows when to reset its clip window.
    uint32_t generation = 0;
};

extern FrameBuffer frameBuffer;

// Releases the picture and puts the record back to its start-up values.
void resetFrameBuffer();

// Draws into lentPixels, or allocates width x height bytes when none are lent; clears the picture to
// 0 and sets ready. Returns false (and leaves the frame buffer not ready) when the block cannot be had.
bool createFrameBuffer(uint32_t width, uint32_t height, uint8_t* lentPixels);

// Frees the allocated block, if any, and clears ready.
void releaseFrameBuffer();
