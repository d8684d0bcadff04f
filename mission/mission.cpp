/*
 * Holds the single global mission and brings it to its start-up or empty state. The layer buffers
 * and work area come from missionAllocate on the first reset and are kept afterwards; a failed
 * allocation ends the process.
 */
#include "mission/mission.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

MissionParameters startupParameters() {
    MissionParameters p = {};
    p.startX = 10;
    p.startY = 6;
    // 19 and 12 are the last column and row of the 20 by 13 layers that the reset sets up.
    p.serverRoomRight = 19;
    p.serverRoomBottom = 12;
    p.victoryCondition = victoryBombs;
    p.firstDamagedBlock = 1;
    LevelValues& v = p.levelValues;
    const int32_t fistman[] = {0, 14, 16, 18, 20}, pistolman[] = {0, 2, 3, 3, 4},
                  shotgunman[] = {0, 1, 1, 2, 2}, uziman[] = {0, 1, 1, 2, 3}, sadist[] = {0, 1, 1, 2, 3},
                  leader[] = {0, 2, 3, 4, 5};
    for (int32_t level = 0; level < levelCount; level++) {
        v.fistmanAttack[level] = fistman[level];
        v.pistolmanAttack[level] = pistolman[level];
        v.shotgunmanAttack[level] = shotgunman[level];
        v.uzimanAttack[level] = uziman[level];
        v.sadistAttack[level] = sadist[level];
        v.leaderAttack[level] = leader[level];
    }
    return p;
}

// The line goes to standard output and, for a terminal or a log that watches for errors, to standard
// error too.
[[noreturn]] void outOfMemory(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
    std::fputs(message, stderr);
    std::exit(1);
}

} // namespace

Mission mission = {};

void* (*missionAllocate)(size_t bytes) = std::malloc;

void resetMission() {
    resetMissionKeepingCells();
    // The buffers exist here, because the call above either obtains them or ends the process.
    for (Layer& layer : mission.layers) std::memset(layer.cells, 0, sizeof(uint16_t) * layerCapacity);
}

void resetMissionKeepingCells() {
    resetMissionRecordKeepingCells(mission);
}

void resetMissionRecordKeepingCells(Mission& m) {
    std::memset(&m.mapHeaderNames, 0, sizeof m.mapHeaderNames);
    for (Layer& layer : m.layers) {
        if (!layer.cells) {
            layer.cells = static_cast<uint16_t*>(missionAllocate(sizeof(uint16_t) * layerCapacity));
            if (!layer.cells) outOfMemory("Out of memory when reserving map area!\n");
        }
        // Every layer starts with zero sizes, divisors 1 and no wrap. Only layers 0 and 1 then get
        // 20 by 13, so layers 2 and 3 store no cells.
        layer.header = {0, 0, 1, 1, 0, 0};
    }
    m.layers[0].header.xSize = 20;
    m.layers[0].header.ySize = 13;
    m.layers[1].header.xSize = 20;
    m.layers[1].header.ySize = 13;
    if (!m.workArea) {
        m.workArea = static_cast<uint16_t*>(missionAllocate(workAreaBytes));
        if (!m.workArea) outOfMemory("Out of memory when reserving map work area!\n");
    }
}

void initialiseMission() {
    uint16_t* cells[layerCount];
    for (int32_t i = 0; i < layerCount; i++) cells[i] = mission.layers[i].cells;
    WorkArea workArea = mission.workArea;
    const uint64_t writes = mission.randomLocationWrites;
    // The table is released before the memset turns its pointer to null. The layer buffers and
    // work area are saved and put back.
    std::free(mission.blockInfo);

    std::memset(&mission, 0, sizeof mission);
    mission.randomLocationWrites = writes + 1; // the count goes on: an index made before must not match
    mission.parameters = startupParameters();
    for (int32_t i = 0; i < layerCount; i++) mission.layers[i].cells = cells[i];
    mission.workArea = workArea;
    // On the first call no buffers exist yet, so the layers stay unallocated with zero headers
    // until a reset.
    if (cells[0]) resetMission();
}

void clearRandomLocations(Mission& m, int32_t from) {
    // from must lie within 0..32768. A value equal to the capacity clears nothing but still counts
    // as a write.
    std::memset(m.randomLocations + from, 0, sizeof(RandomLocation) * size_t(randomLocationCapacity - from));
    m.randomLocationWrites++;
}
