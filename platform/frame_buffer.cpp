/*
 * One global record holds the picture. createFrameBuffer first releases any earlier block, then
 * points pixels at lent or newly allocated memory, and releaseFrameBuffer frees only what was
 * allocated here.
 */
#include "platform/frame_buffer.h"

#include <cstdlib>
#include <cstring>

FrameBuffer frameBuffer;

void resetFrameBuffer() {
    releaseFrameBuffer();
    // Carried over and raised, not zeroed, by the reset.
    uint32_t generation = frameBuffer.generation; // stays counting, so no drawing keeps a stale clip
    frameBuffer = {};
    frameBuffer.generation = generation + 1;
}

bool createFrameBuffer(uint32_t width, uint32_t height, uint8_t* lentPixels) {
    releaseFrameBuffer();
    uint8_t* pixels = lentPixels;
    if (!pixels) {
        // Size computed in size_t: 320 x 200 gives 64000 bytes.
        frameBuffer.ownedBlock = static_cast<uint8_t*>(std::malloc(size_t(width) * height));
        if (!frameBuffer.ownedBlock) return false;
        pixels = frameBuffer.ownedBlock;
    }
    frameBuffer.pixels = pixels;
    frameBuffer.width = width;
    frameBuffer.height = height;
    // Lent pixels are cleared too.
    std::memset(pixels, 0, size_t(width) * height);
    frameBuffer.ready = true;
    frameBuffer.generation++;
    return true;
}

void releaseFrameBuffer() {
    std::free(frameBuffer.ownedBlock);
    frameBuffer.ownedBlock = nullptr;
    frameBuffer.ready = false;
    frameBuffer.pixels = nullptr;
}
