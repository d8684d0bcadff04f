#include "objects/parameter_table.h"

#include "mission/mission.h"

namespace {

constexpr int32_t firstLevelX = 160;
constexpr int32_t levelSpacing = 30;

constexpr MissionParameters& parameters = mission.parameters;
constexpr LevelValues& levels = mission.parameters.levelValues;

constexpr ParameterCell numberCell(int32_t x, int32_t minimum, int32_t maximum, int32_t& value) {
    return {x, minimum, maximum, &value, false};
}

// A row of five values, one per difficulty level, practice first.
constexpr ParameterRow levelRow(const char* label, int32_t y, int32_t (&values)[levelCount],
                                int32_t maximum) {
    ParameterRow row = {label, y, levelCount, {}};
    for (int32_t level = 0; level < levelCount; level++)
        row.cells[level] = numberCell(firstLevelX + levelSpacing * level, 0, maximum, values[level]);
    return row;
}

constexpr int32_t mapCellMax = 519;
constexpr int32_t randomMax = 2048;
constexpr int32_t probabilityMax = 64;

} // namespace

// clang-format off
// Fixed when the program is built: it points into the one mission.
constinit const ParameterRow parameterTable[parameterRowCount] = {
    {"QARN START X Y DIR", 0, 3, {numberCell(160, 0, mapCellMax, parameters.startX),
                                  numberCell(190, 0, mapCellMax, parameters.startY),
                                  numberCell(220, 0, 1023, parameters.startDirection)}},
    {"SERVER ROOM TOP LEFT X Y", 6, 2, {numberCell(160, 0, mapCellMax, parameters.serverRoomLeft),
                                        numberCell(190, 0, mapCellMax, parameters.serverRoomTop)}},
    {"SERVER ROOM BOTTOM RIGHT X Y", 12, 2, {numberCell(160, 0, mapCellMax, parameters.serverRoomRight),
                                             numberCell(190, 0, mapCellMax, parameters.serverRoomBottom)}},
    {"VICTORY CONDITION", 18, 1, {{160, 1, 15, &parameters.victoryCondition, true}}},
    levelRow("TIME (MINUTES)", 36, levels.timeLimit, 99),
    levelRow("BOMBS", 42, levels.bombs, 64),
    levelRow("RANDOM ENEMIES", 48, levels.randomEnemies, randomMax),
    levelRow("RANDOM PISTOLMEN", 54, levels.randomPistolmen, randomMax),
    levelRow("RANDOM SHOTGUNMEN", 60, levels.randomShotgunmen, randomMax),
    levelRow("RANDOM UZIMEN", 66, levels.randomUzimen, randomMax),
    levelRow("RANDOM SADISTS", 72, levels.randomSadists, randomMax),
    levelRow("RANDOM LEADERS", 78, levels.randomLeaders, randomMax),
    levelRow("RANDOM WHIPS", 84, levels.randomWhips, randomMax),
    levelRow("RANDOM DRILLS", 90, levels.randomDrills, randomMax),
    levelRow("RANDOM CROSSBOWS", 96, levels.randomCrossbows, randomMax),
    levelRow("RANDOM PISTOLS", 102, levels.randomPistols, randomMax),
    // unnamedLevelValues lies here in the mission but has no row: this page never shows or changes it.
    levelRow("RANDOM UZIS", 108, levels.randomUzis, randomMax),
    levelRow("RANDOM GRENADES", 114, levels.randomGrenades, randomMax),
    levelRow("RANDOM BAZOOKAS", 120, levels.randomBazookas, randomMax),
    levelRow("RANDOM SCANNERS", 126, levels.randomScanners, randomMax),
    levelRow("RANDOM SMALL MEDIKITS", 132, levels.randomSmallMedikits, randomMax),
    levelRow("RANDOM BIG MEDIKITS", 138, levels.randomBigMedikits, randomMax),
    levelRow("FISTMAN ATTACK PROBABILITY", 150, levels.fistmanAttack, probabilityMax),
    levelRow("PISTOLMAN ATTACK PROBABILITY", 156, levels.pistolmanAttack, probabilityMax),
    levelRow("SHOTGMAN ATTACK PROBABILITY", 162, levels.shotgunmanAttack, probabilityMax),
    levelRow("UZIMAN ATTACK PROBABILITY", 168, levels.uzimanAttack, probabilityMax),
    levelRow("SADIST ATTACK PROBABILITY", 174, levels.sadistAttack, probabilityMax),
    levelRow("LEADER ATTACK PROBABILITY", 180, levels.leaderAttack, probabilityMax),
    {"NUMBER OF FIRST DAMAGED BLOCK", 192, 1, {numberCell(160, 1, 65535, parameters.firstDamagedBlock)}},
};
// clang-format on

int32_t* parameterField(MissionParameters& parameters, const ParameterCell& cell) {
    // The cell's field lies at the same place in every parameter record as in the one mission's.
    const auto offset =
        reinterpret_cast<const char*>(cell.value) - reinterpret_cast<const char*>(&mission.parameters);
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&parameters) + offset);
}
