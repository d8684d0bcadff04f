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
    uint8_t* block = nullptr;      // the file's bytes, as read (fileSize of them), then the entries
    uint32_t fileSize = 0;         // the bytes of the file in force
    BlockEntry* entries = nullptr; // count entries, block 1 first
    uint32_t count = 0;            // the block count, which the mission takes as its blockCount
    uint32_t blockWidth = 16;      // 16 x 16 before any block set is loaded
    uint32_t blockHeight = 16;
};

extern BlockSet blockSet;

// Releases the block set; the block size goes back to 16 x 16.
void resetBlockSet();

// The most blocks a block set may hold: a map cell names blocks 1 to 65535.
constexpr uint32_t blockSetCapacity = 65535;

// Why a block set was not loaded.
enum class BlockSetProblem : int32_t {
    none,
    notOpened,     // the current set stays
    tooManyBlocks, // more than blockSetCapacity, refused before the file is read
    noMemory,
    shortRead,
    broken, // header, entries or pictures outside the file, or a block size of 0
};

// Replaces the block set with the file's; 1 on success. A file that cannot be opened keeps the current
// set; any later failure (too many blocks, no memory, short read, a broken file) leaves no set and a
// count of 0. The count in force afterwards is blockSet.count: the caller hands it on to the mission.
// With problem, also says why it failed.
int loadBlockSet(const char* path, BlockSetProblem* problem = nullptr);

// The reason in words ("holds more than the 65535 blocks a map cell can name").
const char* blockSetProblemText(BlockSetProblem problem);

// Block number n with its top-left corner at (x, y), clipped; 0 and numbers above the count draw nothing.
void drawBlock(int32_t x, int32_t y, uint32_t n);
