#include "render/sprites.h"

#include "platform/little_endian.h"
#include "platform/resource_file.h"
#include "render/clipped_drawing.h"
#include "render/masked_rows.h"
#include "render/primitives.h"

#include <cstdlib>
#include <cstring>
#include <string>

const char* const editorSpriteBanks[editorSpriteBankCount + 1] = {
    "smallfnt.spr", "player.spr", "weapon.spr", "machine.spr", "fistman.spr", "gunman.spr", "shotgman.spr",
    "uziman.spr",   "tech.spr",   "closet.spr", "leader.spr",  "sadist.spr",  "editor.spr", "",
};

SpriteBankTable spriteBankTable = {};
FrameMetrics frameMetrics = {};

namespace {

constexpr uint32_t frameRecordBytes = 12;

// The bank's block holds the file's bytes and, after them, room for the frame views (the addresses
// the offsets become): a 4-byte offset field cannot hold an address here. The file cannot hold more
// frame records than (size - 4) / 12, so that much room is enough for any file that passes the checks.
size_t frameViewsOffset(uint32_t fileSize) {
    return (size_t(fileSize) + 15) & ~size_t(15);
}

size_t bankBlockBytes(uint32_t fileSize) {
    size_t records = fileSize >= 4 ? (fileSize - 4) / frameRecordBytes : 0;
    return frameViewsOffset(fileSize) + records * sizeof(SpriteFrame);
}

// What is wrong with frame i's picture (from byte offset), in the words of a data file problem.
std::string pictureFault(uint64_t i, uint32_t offset, uint32_t size, uint32_t width, uint32_t height,
                         const RunLengthFault& fault) {
    std::string frame =
        "frame " + std::to_string(i + 1) + "'s picture (from byte " + std::to_string(offset) + ")";
    std::string at = "byte " + std::to_string(uint64_t(offset) + fault.at);
    switch (fault.kind) {
    case RunLengthFault::endsEarly:
        return "too short at byte " + std::to_string(size) + ": " + frame + " runs past the end";
    case RunLengthFault::tooWide:
        return frame + ": row " + std::to_string(fault.row + 1) + " is wider than the frame's width of " +
               std::to_string(width) + " at " + at;
    case RunLengthFault::tooManyRows:
        return frame + " has more rows than the frame's height of " + std::to_string(height) + " at " + at;
    case RunLengthFault::tooFewRows:
        return frame + " ends after " + std::to_string(fault.row) + " of the frame's " +
               std::to_string(height) + " rows at " + at;
    case RunLengthFault::none:
        break;
    }
    return frame + " is malformed";
}

// A bank file is taken only if its header and frame table lie inside it and every frame's picture has
// its rows all ending inside the file and staying within the frame's width. A frame of width or height
// 0 with well-formed rows is valid: it draws nothing. When the file is not taken, reason says why.
bool spriteBankFits(const uint8_t* data, uint32_t size, std::string* reason) {
    if (size == 0) {
        *reason = "empty";
        return false;
    }
    if (size < 4) {
        *reason = "too short at byte " + std::to_string(size) + ": the frame count takes 4 bytes";
        return false;
    }
    uint64_t count = readLittle32(data);
    if (4 + count * frameRecordBytes > size) {
        *reason = "too short at byte " + std::to_string(size) + ": the records of its " +
                  std::to_string(count) + " frames end at byte " +
                  std::to_string(4 + count * frameRecordBytes);
        return false;
    }
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* record = data + 4 + i * frameRecordBytes;
        uint16_t width = readLittle16(record);
        uint16_t height = readLittle16(record + 2);
        uint32_t offset = readLittle32(record + 8);
        if (offset >= size) {
            *reason = "frame " + std::to_string(i + 1) + "'s picture begins at byte " +
                      std::to_string(offset) + ", outside the file (" + std::to_string(size) + " bytes)";
            return false;
        }
        RunLengthFault fault;
        if (!runLengthPictureFits(data + offset, size - offset, width, height, &fault)) {
            *reason = pictureFault(i, offset, size, width, height, fault);
            return false;
        }
    }
    return true;
}

// The masked rows follow the frame views in the bank's block.
size_t maskedRowsOffset(uint32_t fileSize, uint32_t frameCount) {
    return frameViewsOffset(fileSize) + size_t(frameCount) * sizeof(SpriteFrame);
}

// The values frame i's masked rows take: 0 when it gets none, being too wide or, in frame order, past
// the budget after `spent` values went to the frames before it.
size_t frameMaskedValues(const uint8_t* data, uint32_t i, size_t spent) {
    const uint8_t* record = data + 4 + size_t(i) * frameRecordBytes;
    size_t values = maskedRowsValues(readLittle16(record), readLittle16(record + 2));
    return values <= maskedRowsBudget - spent ? values : 0;
}

size_t bankMaskedValues(const uint8_t* data) {
    size_t spent = 0;
    for (uint32_t i = 0; i < readLittle32(data); i++) spent += frameMaskedValues(data, i, spent);
    return spent;
}

// Turns the records into frame views and, with room for them, decodes the masked rows.
void makeFrameViews(SpriteBank& bank, uint64_t* maskedRows, bool withMaskedRows) {
    const uint8_t* data = bank.block;
    size_t spent = 0;
    for (uint32_t i = 0; i < bank.frameCount; i++) {
        const uint8_t* record = data + 4 + size_t(i) * frameRecordBytes;
        SpriteFrame& frame = bank.frames[i];
        frame = {readLittle16(record),
                 readLittle16(record + 2),
                 int16_t(readLittle16(record + 4)),
                 int16_t(readLittle16(record + 6)),
                 data + readLittle32(record + 8),
                 nullptr};
        size_t values = withMaskedRows ? frameMaskedValues(data, i, spent) : 0;
        if (values == 0) continue;
        decodeMaskedRows(frame.picture, frame.width, frame.height, maskedRows + spent);
        frame.maskedRows = maskedRows + spent;
        spent += values;
    }
}

} // namespace

const SpriteFrame* findSpriteFrame(SpriteRef ref) {
    uint32_t slot = ref >> 16;
    uint32_t frame = ref & 0xFFFF;
    if (slot >= uint32_t(spriteBankTable.slotCount)) return nullptr;
    const SpriteBank& bank = spriteBankTable.slots[slot];
    if (!bank.block || frame == 0 || frame - 1 >= bank.frameCount) return nullptr;
    return &bank.frames[frame - 1];
}

void resetSpriteBanks() {
    for (int32_t slot = 0; slot < spriteBankTable.slotCount; slot++) freeSpriteBank(slot);
    std::free(spriteBankTable.slots);
    spriteBankTable = {};
    frameMetrics = {};
}

void allocateSpriteSlots(int32_t count) {
    if (count <= 0 || spriteBankTable.slots) return;
    spriteBankTable.slots = static_cast<SpriteBank*>(std::calloc(size_t(count), sizeof(SpriteBank)));
    spriteBankTable.slotCount = spriteBankTable.slots ? count : 0;
}

void freeSpriteBank(int32_t slot) {
    if (slot < 0 || slot >= spriteBankTable.slotCount) return;
    SpriteBank& bank = spriteBankTable.slots[slot];
    std::free(bank.block);
    bank = {};
}

int loadSpriteBank(int32_t slot, const char* path, DataFileProblem* problem) {
    if (!spriteBankTable.slots) allocateSpriteSlots(256);
    if (slot < 0 || slot >= spriteBankTable.slotCount) {
        noteProblem(problem, path, "sprite bank slot " + std::to_string(slot) + " does not exist");
        return 0;
    }
    freeSpriteBank(slot);

    uint8_t* block;
    uint32_t size;
    if (readWholeVirtualFile(path, bankBlockBytes, &block, &size, problem) != WholeFileRead::read) return 0;
    std::string reason;
    if (!spriteBankFits(block, size, &reason)) {
        std::free(block);
        noteProblem(problem, path, reason);
        return 0;
    }
    // The block is fitted to the file, its frame views and the masked rows; should it not grow, every
    // frame is drawn by decoding.
    uint32_t frameCount = readLittle32(block);
    size_t maskedValues = bankMaskedValues(block);
    size_t rowsOffset = maskedRowsOffset(size, frameCount);
    size_t fitted = rowsOffset + maskedValues * sizeof(uint64_t);
    bool withMaskedRows = true;
    if (uint8_t* moved = static_cast<uint8_t*>(std::realloc(block, fitted)))
        block = moved;
    else if (fitted > bankBlockBytes(size))
        withMaskedRows = false;
    SpriteBank& bank = spriteBankTable.slots[slot];
    bank.block = block;
    bank.frameCount = frameCount;
    bank.frames = reinterpret_cast<SpriteFrame*>(block + frameViewsOffset(size));
    makeFrameViews(bank, reinterpret_cast<uint64_t*>(block + rowsOffset), withMaskedRows);
    return 1;
}

void spriteFrameInfo(SpriteRef ref) {
    const SpriteFrame* frame = findSpriteFrame(ref);
    if (!frame) {
        frameMetrics = {};
        return;
    }
    frameMetrics = {frame->width, frame->height, frame->hotX, frame->hotY};
}

void drawSprite(int32_t x, int32_t y, SpriteRef ref) {
    if (!frameBuffer.ready) return;
    const SpriteFrame* frame = findSpriteFrame(ref);
    if (!frame) return;
    frameMetrics = {frame->width, frame->height, frame->hotX, frame->hotY};
    drawSpriteFrame(x, y, *frame, currentClipWindow());
}

void drawSpriteFrame(int32_t x, int32_t y, const SpriteFrame& frame, const ClipWindow& clip) {
    if (frame.width == 0 || frame.height == 0) return;
    // In 64 bits: a drawing position near the ends of the 32-bit range must not overflow.
    int64_t px = int64_t(x) - frame.hotX;
    int64_t py = int64_t(y) - frame.hotY;
    if (px >= clip.right || py >= clip.bottom || px + frame.width <= clip.left ||
        py + frame.height <= clip.top)
        return;
    if (frame.maskedRows && maskedRowsFitAcross(clip, px, frame.width))
        drawMaskedRows(frame.maskedRows, frame.width, frame.height, px, py, clip);
    else if (wholeInside(clip, px, py, frame.width, frame.height))
        decodeWholeRunLengthPicture(frame.picture, px, py);
    else
        decodeRunLengthPicture(frame.picture, px, py);
}

void drawRunLengthPicture(const uint8_t* picture, int32_t x, int32_t y) {
    if (!frameBuffer.ready) return;
    decodeRunLengthPicture(picture, x, y);
}

bool runLengthPictureFits(const uint8_t* data, uint32_t size, uint32_t width, uint32_t height,
                          RunLengthFault* fault) {
    auto fails = [fault](RunLengthFault::Kind kind, uint32_t at, uint32_t row) {
        if (fault) *fault = {kind, at, row};
        return false;
    };
    if (fault) *fault = {RunLengthFault::none, 0, 0};
    // A picture without rows is its closing byte alone.
    if (height == 0) {
        if (size < 1) return fails(RunLengthFault::endsEarly, 0, 0);
        return data[0] == 0x00 || fails(RunLengthFault::tooManyRows, 0, 0);
    }
    // Walks the picture the way the decoder does: a row ends at 0xFF, and the byte after it is
    // either the closing 0x00 or the first control byte of the next row.
    uint32_t at = 0;
    uint32_t rows = 0;
    for (;;) {
        uint64_t x = 0;
        for (;;) {
            if (at >= size) return fails(RunLengthFault::endsEarly, size, rows);
            uint32_t codeAt = at;
            uint8_t code = data[at++];
            if (code == 0xFF) break;
            if (code < 0x80) {
                if (code > size - at) return fails(RunLengthFault::endsEarly, size, rows);
                at += code;
                x += code;
            } else {
                x += code - 0x80u;
            }
            if (x > width) return fails(RunLengthFault::tooWide, codeAt, rows);
        }
        if (++rows > height) return fails(RunLengthFault::tooManyRows, at - 1, rows - 1);
        if (at >= size) return fails(RunLengthFault::endsEarly, size, rows);
        if (data[at] == 0x00) return rows == height || fails(RunLengthFault::tooFewRows, at, rows);
    }
}

int32_t loadEditorSpriteBanks(const char* folder, DataFileProblem* problem) {
    int32_t slot = 0;
    for (; editorSpriteBanks[slot][0]; slot++) {
        std::string path = std::string(folder) + editorSpriteBanks[slot];
        if (!loadSpriteBank(slot, path.c_str(), problem)) break;
    }
    return slot;
}
