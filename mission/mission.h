#pragma once
// The one mission in memory: every member, with its fixed capacities.
#include "render/tile_layer.h"

#include <cstdint>

constexpr int32_t layerCount = 4;
constexpr int32_t workAreaBytes = layerCapacity * 2; // 540800
constexpr int32_t nameBytes = 13;                    // 12 characters and a NUL
constexpr int32_t textBytes = 4096;
constexpr int32_t lineSlotBytes = 80;
constexpr int32_t lineSlotCount = textBytes / lineSlotBytes; // 51 whole slots
constexpr int32_t exactActorCapacity = 2048;
constexpr int32_t randomLocationCapacity = 32768;
constexpr int32_t randomLocationEditable = 2048;
constexpr int32_t stairsCapacity = 256;
constexpr int32_t closetCapacity = 64;
constexpr int32_t closetNameBytes = 16;
constexpr int32_t closetEquipmentSlots = 9;
constexpr int32_t liftCapacity = 64;
constexpr int32_t liftFloorSlots = 10;
constexpr int32_t levelCount = 5;
constexpr int32_t levelValueRows = 25;
constexpr int32_t lastMapCell = layerSide - 1; // the last column or row of a layer
constexpr int32_t lastDirection = 1023;        // directions are 1024ths of a full turn

enum DifficultyLevel : int32_t { practice = 0, easy = 1, medium = 2, hard = 3, insane = 4 };

enum VictoryCondition : int32_t {
    victoryBombs = 1,
    victoryLeaders = 2,
    victoryEnemies = 4,
    victoryComputers = 8,
};

using ActorType = int32_t;

struct MapHeaderNames {
    char blockFileName[nameBytes];
    char reservedName[nameBytes];
};

struct BlockInfo {
    uint8_t quarter[16]; // 4 x 4 grid, byte 4 * row + column
};

// The BlockInfo of every block number 0..blockCount; null while absent (before the first load, or
// when a load found no memory for it).
using BlockInfoTable = BlockInfo*;

// The map editor's copy buffer and the scratch space of a resize: one layer's worth of cells.
using WorkArea = uint16_t*;

enum BlockInfoBit : uint8_t {
    blockObstacle = 1,
    blockWall = 2,
    blockDoor = 4,
    blockOpen = 8,
    blockStairs = 16,
    blockGlass = 32,
    blockUnused = 64,
    blockVisible = 128,
};

// The block-info editor's label of each flag, bit 0 first.
inline constexpr const char* blockFlagLabels[8] = {"OBST", "WALL", "DOOR", "OPEN",
                                                   "STAI", "GLAS", "----", "VISI"};

// The 25 per-level arrays, in the order the mission file carries them.
struct LevelValues {
    int32_t timeLimit[levelCount];
    int32_t bombs[levelCount];
    int32_t randomEnemies[levelCount];
    int32_t randomPistolmen[levelCount];
    int32_t randomShotgunmen[levelCount];
    int32_t randomUzimen[levelCount];
    int32_t randomSadists[levelCount];
    int32_t randomLeaders[levelCount];
    int32_t randomWhips[levelCount];
    int32_t randomDrills[levelCount];
    int32_t randomCrossbows[levelCount];
    int32_t randomPistols[levelCount];
    int32_t unnamedLevelValues[levelCount];
    int32_t randomUzis[levelCount];
    int32_t randomGrenades[levelCount];
    int32_t randomBazookas[levelCount];
    int32_t randomScanners[levelCount];
    int32_t randomSmallMedikits[levelCount];
    int32_t randomBigMedikits[levelCount];
    int32_t fistmanAttack[levelCount];
    int32_t pistolmanAttack[levelCount];
    int32_t shotgunmanAttack[levelCount];
    int32_t uzimanAttack[levelCount];
    int32_t sadistAttack[levelCount];
    int32_t leaderAttack[levelCount];
};
static_assert(sizeof(LevelValues) == levelValueRows * levelCount * 4);

struct MissionParameters {
    int32_t startX, startY;
    int32_t startDirection;
    int32_t serverRoomLeft, serverRoomTop;
    int32_t serverRoomRight, serverRoomBottom;
    int32_t victoryCondition;
    int32_t firstDamagedBlock;
    LevelValues levelValues;
};

struct MissionTexts {
    char briefing[textBytes];
    char victory[textBytes];
};

struct ExactActor {
    int32_t x, y;
    ActorType type;
    int32_t direction;
};

struct RandomLocation {
    int32_t x, y;
    ActorType type;
};

struct StairsRecord {
    int32_t startX, startY, startDirection;
    int32_t endX, endY, endDirection;
};

struct NetworkCloset {
    int32_t x, y;
    int32_t animated;
    char name[closetNameBytes];
    int32_t equipment[closetEquipmentSlots];
};

struct LiftFloorPosition {
    int32_t x, y;
};

struct Lift {
    int32_t floorCount;
    int32_t speed;
    int32_t startDelay;
    int32_t firstFloor;
    int32_t reserved;
    LiftFloorPosition floorPositions[liftFloorSlots];
};

struct Mission {
    MapHeaderNames mapHeaderNames;
    Layer layers[layerCount];
    int32_t blockCount;       // blocks of the loaded block set; 0 while none is loaded
    BlockInfoTable blockInfo; // blockCount + 1 entries, or null while absent
    // Entries the table holds beyond blockCount + 1: those of a longer ".inf", kept unseen and written
    // back unchanged, so that a save never shrinks the file. 0 for a table of blockCount + 1 entries.
    int32_t blockInfoKept;
    MissionParameters parameters;
    MissionTexts texts;
    ExactActor exactActors[exactActorCapacity];
    RandomLocation randomLocations[randomLocationCapacity];
    StairsRecord stairs[stairsCapacity];
    NetworkCloset closets[closetCapacity];
    Lift lifts[liftCapacity];
    char missionName[nameBytes];
    WorkArea workArea; // layerCapacity cells (workAreaBytes)
    // Counts the writes of the random location slots: the mission's initialisation, a mission file read,
    // a JSON load, an edit, an undo. The random actor overlay keeps what it works out from the 32768
    // slots from frame to frame and makes it again only when this count has moved; it only ever grows.
    uint64_t randomLocationWrites;
};

// All zero until initialiseMission gives it its start-up values, which the program does first.
extern Mission mission;

// Every write of the random location slots, of any mission record, goes through these (or
// initialiseMission), which count it in the record's randomLocationWrites.
inline void storeRandomLocation(Mission& m, int32_t slot, const RandomLocation& location) {
    m.randomLocations[slot] = location;
    m.randomLocationWrites++;
}
// Frees every slot from `from` on.
void clearRandomLocations(Mission& m, int32_t from = 0);
// The slots, for a writer that fills many of them in one go (a mission file read), counted once
// here: the slots are written before anything reads them again.
inline RandomLocation* randomLocationsToFill(Mission& m) {
    m.randomLocationWrites++;
    return m.randomLocations;
}

// Where the layer buffers, the work area and the block-info table come from (freed with std::free);
// tests put a failing one in its place.
#include <cstddef>
extern void* (*missionAllocate)(size_t bytes);

// Empties the layers and the map header names; obtains the buffers on the first call.
// Without memory it prints the editor's message and ends the process with status 1.
void resetMission();
// The same without clearing the cells, for a load: the map reader fills them from the file and clears
// the rest, which leaves what resetMission and the read would, without clearing the layers twice.
void resetMissionKeepingCells();
// What resetMissionKeepingCells does, for any mission record (the tools hold missions of their own):
// names cleared, headers put back, layer buffers and the work area obtained on the first call.
void resetMissionRecordKeepingCells(Mission& m);

// Puts the whole mission back to its start-up values (parameters, texts, objects, name)
// and resets the layers; buffers already obtained are kept.
void initialiseMission();

// Slot tests shared by the editors and the file code.
inline bool exactActorInUse(const ExactActor& a) {
    return a.type != 0;
}
inline bool randomLocationInUse(const RandomLocation& r) {
    return r.type != 0;
}
inline bool stairsInUse(const StairsRecord& s) {
    return s.startX != 0 && s.startY != 0;
}
inline bool stairsFree(const StairsRecord& s) {
    return s.startX == 0 && s.startY == 0;
}
inline bool closetInUse(const NetworkCloset& c) {
    return c.x != 0 && c.y != 0;
}
inline bool liftInUse(const Lift& l) {
    return l.floorCount != 0;
}
