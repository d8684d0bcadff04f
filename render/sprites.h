#pragma once
// Sprite banks: ".spr" files of numbered run-length frames, held in 256 numbered slots.
#include <cstdint>

struct ClipWindow;
struct DataFileProblem;

using SpriteRef = uint32_t; // slot * 65536 + frame, frames from 1

constexpr uint32_t spriteRef(uint32_t slot, uint32_t frame) {
    return slot * 65536u + frame;
}

// The banks the editor loads at start-up, in slot order.
enum SpriteSlot : uint32_t {
    fontSlot = 0,
    playerSlot = 1,
    weaponSlot = 2,
    machineSlot = 3,
    fistmanSlot = 4,
    gunmanSlot = 5,
    shotgmanSlot = 6,
    uzimanSlot = 7,
    techSlot = 8,
    closetSlot = 9,
    leaderSlot = 10,
    sadistSlot = 11,
    editorSlot = 12,
};

// Frames of the editor's own bank (slot 12) that mark objects on the map: the start and end arrows of
// stairs, one per direction index 0..7 from these, and the marker of a network closet.
enum EditorMarkerFrame : uint32_t {
    stairsStartMarkerFrame = 7,
    stairsEndMarkerFrame = 15,
    closetMarkerFrame = 23,
};

// The banks the editor loads at start-up, by file name in slot order, ended by an empty entry.
constexpr int32_t editorSpriteBankCount = 13;
extern const char* const editorSpriteBanks[editorSpriteBankCount + 1];

// Loads the editor's banks into slots 0 up, each from folder followed by its file name ("data\\" for
// the editor); stops at the first that fails, and problem (when given) says which and why. Gives the
// number loaded: editorSpriteBankCount when all.
int32_t loadEditorSpriteBanks(const char* folder, DataFileProblem* problem = nullptr);

struct FrameMetrics {
    int32_t width, height, hotX, hotY;
};

struct SpriteFrame {
    uint16_t width, height;
    int16_t hotX, hotY;
    const uint8_t* picture; // the frame's run-length picture inside the bank's block
    // The frame decoded as masked rows (render/masked_rows.h) when it is narrow enough; null otherwise.
    const uint64_t* maskedRows;
};

struct SpriteBank {
    uint8_t* block; // the file's bytes, as read
    uint32_t frameCount;
    SpriteFrame* frames; // frameCount entries; the addresses the offsets became
};

struct SpriteBankTable {
    SpriteBank* slots; // null until the first load
    int32_t slotCount;
};

extern SpriteBankTable spriteBankTable;
extern FrameMetrics frameMetrics;

void resetSpriteBanks(); // frees every bank and the table

void allocateSpriteSlots(int32_t count);
// 1 when the bank is loaded into the slot; 0, with the slot empty and problem (when given) saying why,
// when the slot is out of range or the file missing, unreadable or malformed.
int loadSpriteBank(int32_t slot, const char* path, DataFileProblem* problem = nullptr);
void freeSpriteBank(int32_t slot);
void spriteFrameInfo(SpriteRef ref);
void drawSprite(int32_t x, int32_t y, SpriteRef ref);
// The frame a reference names, or null: the look-up of drawSprite and spriteFrameInfo.
const SpriteFrame* findSpriteFrame(SpriteRef ref);
// The drawing of drawSprite once the frame is found, clipped to clip; sets no metrics. The frame
// buffer must be ready.
void drawSpriteFrame(int32_t x, int32_t y, const SpriteFrame& frame, const ClipWindow& clip);
// Draws a run-length picture (already checked at load) with its top-left corner at (x, y).
void drawRunLengthPicture(const uint8_t* picture, int32_t x, int32_t y);

// Where a run-length picture goes wrong: its fault and the byte of the picture (from data[0]) where
// it shows, with the row it happened in (from 0).
struct RunLengthFault {
    enum Kind { none, endsEarly, tooWide, tooManyRows, tooFewRows } kind;
    uint32_t at;
    uint32_t row;
};
// Checks that a run-length picture starting at data[0] is whole within size bytes: exactly
// height rows, each ended by 0xFF and no wider than width, then the closing 0x00. When it is not,
// fault (when given) says how.
bool runLengthPictureFits(const uint8_t* data, uint32_t size, uint32_t width, uint32_t height,
                          RunLengthFault* fault = nullptr);
