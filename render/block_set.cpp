#include "render/block_set.h"

#include "platform/little_endian.h"
#include "platform/resource_file.h"
#include "render/clipped_drawing.h"
#include "render/primitives.h"
#include "render/sprites.h"

#include <cstdlib>
#include <cstring>

BlockSet blockSet = {0, nullptr, 0, 16, 16};

namespace {

constexpr uint32_t headerBytes = 12;
constexpr uint32_t entryBytes = 8;
constexpr uint8_t rawKind = 1;

// The block holds the file's bytes and, after them, the entries with addresses in place of the
// offsets; the file cannot hold more than (size - 12) / 8 entries, so that much room always does.
size_t entriesOffset(uint32_t fileSize) {
    return (size_t(fileSize) + 15) & ~size_t(15);
}

size_t blockSetBlockBytes(uint32_t fileSize) {
    size_t entries = fileSize >= headerBytes ? (fileSize - headerBytes) / entryBytes : 0;
    return entriesOffset(fileSize) + entries * sizeof(BlockEntry);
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

void releaseBlock() {
    std::free(blockSet.block);
    blockSet.block = nullptr;
    blockSet.entries = nullptr;
    blockSet.count = 0;
}

} // namespace

void resetBlockSet() {
    releaseBlock();
    blockSet.blockWidth = 16;
    blockSet.blockHeight = 16;
}

int loadBlockSet(const char* path) {
    uint8_t* block;
    uint32_t size;
    WholeFileRead result = readWholeVirtualFile(path, blockSetBlockBytes, &block, &size);
    if (result == WholeFileRead::notOpened) return 0; // the current set stays
    releaseBlock();
    if (result != WholeFileRead::read) return 0;
    if (!blockSetFits(block, size)) {
        std::free(block);
        return 0;
    }

    blockSet.block = block;
    blockSet.count = readLittle32(block);
    blockSet.blockWidth = readLittle32(block + 4);
    blockSet.blockHeight = readLittle32(block + 8);
    blockSet.entries = reinterpret_cast<BlockEntry*>(block + entriesOffset(size));
    for (uint32_t i = 0; i < blockSet.count; i++) {
        const uint8_t* entry = block + headerBytes + size_t(i) * entryBytes;
        blockSet.entries[i] = {entry[0], block + readLittle32(entry + 4)};
    }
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
        decodeRunLengthPicture(block.picture, x, y);
        return;
    }
    // Raw: intersect once with the clip window, then copy whole visible row spans.
    int64_t left = x > clip.left ? x : clip.left;
    int64_t right = x + width < clip.right ? x + width : clip.right;
    int64_t top = y > clip.top ? y : clip.top;
    int64_t bottom = y + height < clip.bottom ? y + height : clip.bottom;
    const uint8_t* source = block.picture + size_t(top - y) * size_t(width) + size_t(left - x);
    uint8_t* target = frameBuffer.pixels + size_t(top) * frameBuffer.width + size_t(left);
    size_t span = size_t(right - left);
    for (int64_t row = top; row < bottom; row++) {
        std::memcpy(target, source, span);
        source += width;
        target += frameBuffer.width;
    }
}

void drawBlock(int32_t x, int32_t y, uint32_t n) {
    if (!frameBuffer.ready) return;
    drawBlockAt(x, y, n);
}
