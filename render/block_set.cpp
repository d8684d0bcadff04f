#include "render/block_set.h"

#include "mission/mission.h"
#include "platform/resource_file.h"
#include "render/clipped_drawing.h"
#include "render/frame_buffer.h"
#include "render/sprites.h"

#include <cstdlib>
#include <cstring>

BlockSet blockSet = {0, nullptr, 0, 16, 16};

namespace {

constexpr uint32_t headerBytes = 12;
constexpr uint32_t entryBytes = 8;
constexpr uint8_t rawKind = 1;

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The block holds the file's bytes and, after them, the entries with addresses in place of the
// offsets; the file cannot hold more than (size - 12) / 8 entries, so that much room always does.
size_t entriesOffset(uint32_t fileSize) {
    return (size_t(fileSize) + 15) & ~size_t(15);
}

size_t blockSetBlockBytes(uint32_t fileSize) {
    size_t entries = fileSize >= headerBytes ? (fileSize - headerBytes) / entryBytes : 0;
    return entriesOffset(fileSize) + entries * sizeof(BlockPicture);
}

// A block set is taken only if its header and entries lie inside the file, the block size is at
// least 1 x 1, and every picture lies inside the file: raw ones whole, run-length ones row by row.
bool blockSetFits(const uint8_t* data, uint32_t size) {
    if (size < headerBytes) return false;
    uint64_t count = readU32(data);
    uint32_t width = readU32(data + 4);
    uint32_t height = readU32(data + 8);
    if (width == 0 || height == 0) return false;
    if (headerBytes + count * entryBytes > size) return false;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* entry = data + headerBytes + i * entryBytes;
        uint32_t offset = readU32(entry + 4);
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
    mission.blockCount = 0;
}

} // namespace

void resetBlockSet() {
    releaseBlock();
    blockSet.blockWidth = 16;
    blockSet.blockHeight = 16;
}

int loadBlockSet(const char* path) {
    VirtualFile file = openVirtualFile(path);
    if (file == -1) return 0;
    releaseBlock();

    int32_t size = seekVirtualFile(file, 0, 2);
    seekVirtualFile(file, 0, 0);
    if (size < 0) {
        closeVirtualFile(file);
        return 0;
    }
    uint8_t* block = static_cast<uint8_t*>(std::malloc(blockSetBlockBytes(uint32_t(size)) + 1));
    if (!block) {
        closeVirtualFile(file);
        return 0;
    }
    if (readVirtualFile(file, block, uint32_t(size)) != size) {
        std::free(block);
        closeVirtualFile(file);
        return 0;
    }
    closeVirtualFile(file);
    if (!blockSetFits(block, uint32_t(size))) {
        std::free(block);
        return 0;
    }

    blockSet.block = block;
    blockSet.count = readU32(block);
    blockSet.blockWidth = readU32(block + 4);
    blockSet.blockHeight = readU32(block + 8);
    blockSet.entries = reinterpret_cast<BlockPicture*>(block + entriesOffset(uint32_t(size)));
    for (uint32_t i = 0; i < blockSet.count; i++) {
        const uint8_t* entry = block + headerBytes + size_t(i) * entryBytes;
        blockSet.entries[i] = {entry[0], block + readU32(entry + 4)};
    }
    mission.blockCount = int32_t(blockSet.count);
    return 1;
}

void drawBlockAt(int64_t x, int64_t y, uint32_t n) {
    if (n == 0 || n - 1 >= blockSet.count) return;
    const ClipWindow& clip = clipWindow;
    int64_t width = blockSet.blockWidth;
    int64_t height = blockSet.blockHeight;
    if (x >= clip.right || y >= clip.bottom || x + width <= clip.left || y + height <= clip.top) return;
    const BlockPicture& block = blockSet.entries[n - 1];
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
