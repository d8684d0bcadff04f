#pragma once
// The mission's block set (".blk"): the pictures of the block numbers that tile layers hold.
#include <cstdint>

// A block's entry, its file offset turned into the address of its picture.
struct BlockEntry {
    uint8_t kind;           // 1 raw, anything else run-length
    const uint8_t* picture; // inside the block set's block
    // A run-length block also decoded as masked rows (render/masked_rows.h) when blocks are narrow
    // enough; null otherwise.
    const uint64_t* maskedRows;
};

struct BlockSet {
    uint8_t* block = nullptr;      // the file's bytes, as read
    BlockEntry* entries = nullptr; // count entries, block 1 first
    uint32_t count = 0;            // the block count, which the mission takes as its blockCount
    uint32_t blockWidth = 16;      // 16 x 16 before any block set is loaded
    uint32_t blockHeight = 16;
};

extern BlockSet blockSet;

// Releases the block set; the block size goes back to 16 x 16.
void resetBlockSet();

// Replaces the block set with the file's; 1 on success. A file that cannot be opened keeps the current
// set; any later failure (no memory, short read, a broken file) leaves no set and a count of 0. The
// count in force afterwards is blockSet.count: the caller hands it on to the mission.
int loadBlockSet(const char* path);

// Block number n with its top-left corner at (x, y), clipped; 0 and numbers above the count draw nothing.
void drawBlock(int32_t x, int32_t y, uint32_t n);
