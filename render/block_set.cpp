#include "render/block_set.h"

#include "platform/little_endian.h"
#include "platform/resource_file.h"
#include "render/clipped_drawing.h"
#include "render/masked_rows.h"
#include "render/primitives.h"
#include "render/sprites.h"

#include <cstdlib>
#include <cstring>

BlockSet blockSet = {nullptr, 0, nullptr, 0, 16, 16};

namespace {

constexpr uint32_t headerBytes = 12;
constexpr uint32_t entryBytes = 8;
constexpr uint8_t rawKind = 1;

// The block holds the file's bytes and, after them, the entries with addresses in place of the
// offsets, as many as the header's count (checked against the file before they are made).
size_t entriesOffset(uint32_t fileSize) {
    return (size_t(fileSize) + 15) & ~size_t(15);
}

size_t blockSetBlockBytes(uint32_t fileSize, uint32_t count) {
    return entriesOffset(fileSize) + size_t(count) * sizeof(BlockEntry);
}

// A block set is taken only if its header and entries lie inside the file, the block size is at
// least 1 x 1, and every picture lies inside the file: raw ones whole, run-length ones row by row.
bool blockSetFits(const uint8_t* data, uint32_t size) {
    if (size < headerBytes) return false;
    uint64_t count = readLittle32(data);
    uint32_t width = readLittle32(data + 4);
    uint32_t height = readLittle32(data + 8);
    if (width == 0 || height == 0) return false;
    if (headerBytes + count * entryBytes > size) return false;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* entry = data + headerBytes + i * entryBytes;
        uint32_t offset = readLittle32(entry + 4);
        if (offset >= size) return false;
        if (entry[0] == rawKind) {
            if (uint64_t(width) * height > size - offset) return false;
        } else if (!runLengthPictureFits(data + offset, size - offset, width, height)) {
            return false;
        }
    }
    return true;
}

// The masked rows follow the entries in the block set's block.
size_t maskedRowsOffset(uint32_t fileSize, uint32_t count) {
    return entriesOffset(fileSize) + size_t(count) * sizeof(BlockEntry);
}

// The values entry i's masked rows take: 0 for a raw block, for blocks too wide, and in entry order
// past the budget after `spent` values went to the blocks before it.
size_t entryMaskedValues(const uint8_t* data, uint32_t i, size_t spent) {
    if (data[headerBytes + size_t(i) * entryBytes] == rawKind) return 0;
    size_t values = maskedRowsValues(readLittle32(data + 4), readLittle32(data + 8));
    return values <= maskedRowsBudget - spent ? values : 0;
}

size_t setMaskedValues(const uint8_t* data) {
    size_t spent = 0;
    for (uint32_t i = 0; i < readLittle32(data); i++) spent += entryMaskedValues(data, i, spent);
    return spent;
}

// Turns the file's entries into addresses and, with room for them, decodes the masked rows.
void makeEntries(uint64_t* maskedRows, bool withMaskedRows) {
    const uint8_t* data = blockSet.block;
    size_t spent = 0;
    for (uint32_t i = 0; i < blockSet.count; i++) {
        const uint8_t* entry = data + headerBytes + size_t(i) * entryBytes;
        BlockEntry& block = blockSet.entries[i];
        block = {entry[0], data + readLittle32(entry + 4), nullptr};
        size_t values = withMaskedRows ? entryMaskedValues(data, i, spent) : 0;
        if (values == 0) continue;
        decodeMaskedRows(block.picture, blockSet.blockWidth, blockSet.blockHeight, maskedRows + spent);
        block.maskedRows = maskedRows + spent;
        spent += values;
    }
}

void releaseBlock() {
    std::free(blockSet.block);
    blockSet.block = nullptr;
    blockSet.fileSize = 0;
    blockSet.entries = nullptr;
    blockSet.count = 0;
}

// Reads the whole file into a block with room for its entries after it; the header's count is read
// first, so a file that claims more blocks than a map can name is refused before it costs memory.
BlockSetProblem readBlockSetFile(const char* path, uint8_t** block, uint32_t* size) {
    VirtualFile file = openVirtualFile(path);
    if (file == -1) return BlockSetProblem::notOpened;
    BlockSetProblem problem = BlockSetProblem::none;
    uint8_t header[headerBytes] = {};
    int32_t length = seekVirtualFile(file, 0, 2);
    uint32_t count = 0;
    if (length < 0 || seekVirtualFile(file, 0, 0) != 0) {
        problem = BlockSetProblem::shortRead;
    } else if (length >= int32_t(headerBytes)) {
        if (readVirtualFile(file, header, headerBytes) != int32_t(headerBytes) ||
            seekVirtualFile(file, 0, 0) != 0)
            problem = BlockSetProblem::shortRead;
        count = readLittle32(header);
        if (count > blockSetCapacity) problem = BlockSetProblem::tooManyBlocks;
    }
    uint8_t* data = nullptr;
    if (problem == BlockSetProblem::none) {
        data = static_cast<uint8_t*>(std::malloc(blockSetBlockBytes(uint32_t(length), count) + 1));
        if (!data)
            problem = BlockSetProblem::noMemory;
        else if (readVirtualFile(file, data, uint32_t(length)) != length)
            problem = BlockSetProblem::shortRead;
    }
    closeVirtualFile(file);
    if (problem != BlockSetProblem::none) {
        std::free(data);
        return problem;
    }
    *block = data;
    *size = uint32_t(length);
    return BlockSetProblem::none;
}

} // namespace

void resetBlockSet() {
    releaseBlock();
    blockSet.blockWidth = 16;
    blockSet.blockHeight = 16;
}

const char* blockSetProblemText(BlockSetProblem problem) {
    switch (problem) {
    case BlockSetProblem::none:
        return "";
    case BlockSetProblem::notOpened:
        return "cannot be opened";
    case BlockSetProblem::tooManyBlocks:
        return "holds more than the 65535 blocks a map cell can name";
    case BlockSetProblem::noMemory:
        return "does not fit in memory";
    case BlockSetProblem::shortRead:
        return "cannot be read whole";
    case BlockSetProblem::broken:
        return "is damaged: its entries or pictures lie outside the file, or its block size is 0";
    }
    return "";
}

int loadBlockSet(const char* path, BlockSetProblem* problem) {
    BlockSetProblem ignored;
    if (!problem) problem = &ignored;
    uint8_t* block = nullptr;
    uint32_t size = 0;
    *problem = readBlockSetFile(path, &block, &size);
    if (*problem == BlockSetProblem::notOpened) return 0; // the current set stays
    releaseBlock();
    if (*problem != BlockSetProblem::none) return 0;
    if (!blockSetFits(block, size)) {
        std::free(block);
        *problem = BlockSetProblem::broken;
        return 0;
    }

    // The block is fitted to the file, its entries and the masked rows; should it not grow, every
    // run-length block is drawn by decoding.
    uint32_t count = readLittle32(block);
    size_t maskedValues = setMaskedValues(block);
    size_t rowsOffset = maskedRowsOffset(size, count);
    size_t fitted = rowsOffset + maskedValues * sizeof(uint64_t);
    bool withMaskedRows = true;
    if (uint8_t* moved = static_cast<uint8_t*>(std::realloc(block, fitted)))
        block = moved;
    else if (fitted > blockSetBlockBytes(size, count))
        withMaskedRows = false;

    blockSet.block = block;
    blockSet.fileSize = size;
    blockSet.count = count;
    blockSet.blockWidth = readLittle32(block + 4);
    blockSet.blockHeight = readLittle32(block + 8);
    blockSet.entries = reinterpret_cast<BlockEntry*>(block + entriesOffset(size));
    makeEntries(reinterpret_cast<uint64_t*>(block + rowsOffset), withMaskedRows);
    return 1;
}

void drawBlockAt(int64_t x, int64_t y, uint32_t n) {
    if (n == 0 || n - 1 >= blockSet.count) return;
    const ClipWindow& clip = currentClipWindow();
    int64_t width = blockSet.blockWidth;
    int64_t height = blockSet.blockHeight;
    if (x >= clip.right || y >= clip.bottom || x + width <= clip.left || y + height <= clip.top) return;
    const BlockEntry& block = blockSet.entries[n - 1];
    if (block.kind != rawKind) {
        if (block.maskedRows && maskedRowsFitAcross(clip, x, uint32_t(width)))
            drawMaskedRows(block.maskedRows, uint32_t(width), uint32_t(height), x, y, clip);
        else if (wholeInside(clip, x, y, width, height))
            decodeWholeRunLengthPicture(block.picture, x, y);
        else
            decodeRunLengthPicture(block.picture, x, y);
        return;
    }
    // Raw: intersect once with the clip window, then copy whole visible row spans.
    int64_t left = x > clip.left ? x : clip.left;
    int64_t right = x + width < clip.right ? x + width : clip.right;
    int64_t top = y > clip.top ? y : clip.top;
    int64_t bottom = y + height < clip.bottom ? y + height : clip.bottom;
    const size_t stride = frameBuffer.width;
    const uint8_t* source = block.picture + size_t(top - y) * size_t(width) + size_t(left - x);
    uint8_t* target = frameBuffer.pixels + size_t(top) * stride + size_t(left);
    uint32_t span = uint32_t(right - left);
    if (span == 16) {
        // The editor's blocks are 16 wide: a whole row is one move.
        for (int64_t row = top; row < bottom; row++, source += width, target += stride)
            std::memcpy(target, source, 16);
        return;
    }
    for (int64_t row = top; row < bottom; row++, source += width, target += stride)
        copyRun(target, source, span);
}

void drawBlock(int32_t x, int32_t y, uint32_t n) {
    if (!frameBuffer.ready) return;
    drawBlockAt(x, y, n);
}
