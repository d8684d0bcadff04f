#pragma once
// The mission's block set (".blk") and the drawing of blocks and tile layers.
#include <cstdint>

struct BlockPicture {
    uint8_t kind;           // 1 raw, anything else run-length
    const uint8_t* picture; // inside the block set's block
};

struct BlockSet {
    uint8_t* block;          // the file's bytes, as read
    BlockPicture* entries;   // count entries, block 1 first
    uint32_t count;          // the mission's blockCount
    uint32_t blockWidth;     // 16 before any block set is loaded
    uint32_t blockHeight;
};

extern BlockSet blockSet;

void resetBlockSet(); // releases the block set; size back to 16 x 16

int loadBlockSet(const char* path);
void drawBlock(int32_t x, int32_t y, uint32_t n);
int32_t scaledViewOffset(int32_t view, int32_t divisor);
void drawLayer(int32_t layer, int32_t viewX, int32_t viewY, int32_t screenX, int32_t screenY, int32_t columns,
               int32_t rows);
