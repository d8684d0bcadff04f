#pragma once
// The one table of mission parameters: every single value and every per-level row of
// MissionParameters, with its place in the mission file, how the file stores it, its label on the
// parameter page, its JSON name and the range the page keeps it in. The mission file, the parameter
// page, the JSON form, the checks, info and the datakit all walk this table.
#include "mission/mission.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

using LevelRow = int32_t (LevelValues::*)[levelCount];

// One parameter: a single value (single set) or a row of five, one per difficulty level (levels set).
struct ParameterField {
    const char* label;    // the page's label of its row; null for a value the page does not show
    const char* jsonName; // its member in "parameters" (single) or in "parameters.levelValues" (levels)
    int32_t fileOrder;    // its place among the parameters of the mission file, 0..33
    int32_t MissionParameters::*single;
    LevelRow levels;
    int32_t minimum, maximum; // inclusive: what the page allows; a file may hold any value
    bool storedAs64Minus;     // the file holds 64 minus each value (the attack probabilities)
};

constexpr int32_t parameterFieldCount = 34; // 9 single values and levelValueRows rows of five
// The mission file carries the two texts after this many parameters (fileOrder 0..7).
constexpr int32_t parameterFieldsBeforeTexts = 8;
// The member of "parameters" that holds the per-level rows.
inline constexpr const char parameterLevelValuesName[] = "levelValues";
// The page's names of the difficulty levels, practice first.
inline constexpr const char* difficultyLevelNames[levelCount] = {"PRACT", "EASY", "MEDIUM", "HARD", "INSANE"};

namespace parameter_labels {
// The labels that several single values share: they stand on one row of the page. (Functions, not
// arrays: the page rows below test labels against null while the program is built, which sanitizer
// builds refuse for the address of an array that every file shares, but not for a literal's.)
constexpr const char* start() {
    return "QARN START X Y DIR";
}
constexpr const char* serverRoomTopLeft() {
    return "SERVER ROOM TOP LEFT X Y";
}
constexpr const char* serverRoomBottomRight() {
    return "SERVER ROOM BOTTOM RIGHT X Y";
}
} // namespace parameter_labels

namespace parameter_ranges {
constexpr int32_t random = 2048; // random enemies and items
constexpr int32_t attack = 64;   // attack probabilities
} // namespace parameter_ranges

constexpr ParameterField singleParameter(const char* label, const char* jsonName, int32_t fileOrder,
                                         int32_t MissionParameters::*single, int32_t minimum,
                                         int32_t maximum) {
    return {label, jsonName, fileOrder, single, nullptr, minimum, maximum, false};
}
constexpr ParameterField levelParameter(const char* label, const char* jsonName, int32_t fileOrder,
                                        LevelRow levels, int32_t maximum, bool storedAs64Minus = false) {
    return {label, jsonName, fileOrder, nullptr, levels, 0, maximum, storedAs64Minus};
}

// In the order of the parameter page; values that share a label share its row, in table order.
// clang-format off
inline constexpr ParameterField parameterFields[parameterFieldCount] = {
    singleParameter(parameter_labels::start(), "startX", 0, &MissionParameters::startX, 0, lastMapCell),
    singleParameter(parameter_labels::start(), "startY", 1, &MissionParameters::startY, 0, lastMapCell),
    singleParameter(parameter_labels::start(), "startDirection", 2, &MissionParameters::startDirection, 0, lastDirection),
    singleParameter(parameter_labels::serverRoomTopLeft(), "serverRoomLeft", 3, &MissionParameters::serverRoomLeft, 0, lastMapCell),
    singleParameter(parameter_labels::serverRoomTopLeft(), "serverRoomTop", 4, &MissionParameters::serverRoomTop, 0, lastMapCell),
    singleParameter(parameter_labels::serverRoomBottomRight(), "serverRoomRight", 5, &MissionParameters::serverRoomRight, 0, lastMapCell),
    singleParameter(parameter_labels::serverRoomBottomRight(), "serverRoomBottom", 6, &MissionParameters::serverRoomBottom, 0, lastMapCell),
    singleParameter("VICTORY CONDITION", "victoryCondition", 7, &MissionParameters::victoryCondition, 1, 15),
    levelParameter("TIME (MINUTES)", "timeLimit", 9, &LevelValues::timeLimit, 99),
    levelParameter("BOMBS", "bombs", 10, &LevelValues::bombs, 64),
    levelParameter("RANDOM ENEMIES", "randomEnemies", 11, &LevelValues::randomEnemies, parameter_ranges::random),
    levelParameter("RANDOM PISTOLMEN", "randomPistolmen", 12, &LevelValues::randomPistolmen, parameter_ranges::random),
    levelParameter("RANDOM SHOTGUNMEN", "randomShotgunmen", 13, &LevelValues::randomShotgunmen, parameter_ranges::random),
    levelParameter("RANDOM UZIMEN", "randomUzimen", 14, &LevelValues::randomUzimen, parameter_ranges::random),
    levelParameter("RANDOM SADISTS", "randomSadists", 15, &LevelValues::randomSadists, parameter_ranges::random),
    levelParameter("RANDOM LEADERS", "randomLeaders", 16, &LevelValues::randomLeaders, parameter_ranges::random),
    levelParameter("RANDOM WHIPS", "randomWhips", 17, &LevelValues::randomWhips, parameter_ranges::random),
    levelParameter("RANDOM DRILLS", "randomDrills", 18, &LevelValues::randomDrills, parameter_ranges::random),
    levelParameter("RANDOM CROSSBOWS", "randomCrossbows", 19, &LevelValues::randomCrossbows, parameter_ranges::random),
    levelParameter("RANDOM PISTOLS", "randomPistols", 20, &LevelValues::randomPistols, parameter_ranges::random),
    // Read and written back unchanged: no page shows or changes it, and any value is kept.
    {nullptr, "unnamedLevelValues", 21, nullptr, &LevelValues::unnamedLevelValues, INT32_MIN, INT32_MAX, false},
    levelParameter("RANDOM UZIS", "randomUzis", 22, &LevelValues::randomUzis, parameter_ranges::random),
    levelParameter("RANDOM GRENADES", "randomGrenades", 23, &LevelValues::randomGrenades, parameter_ranges::random),
    levelParameter("RANDOM BAZOOKAS", "randomBazookas", 24, &LevelValues::randomBazookas, parameter_ranges::random),
    levelParameter("RANDOM SCANNERS", "randomScanners", 25, &LevelValues::randomScanners, parameter_ranges::random),
    levelParameter("RANDOM SMALL MEDIKITS", "randomSmallMedikits", 26, &LevelValues::randomSmallMedikits, parameter_ranges::random),
    levelParameter("RANDOM BIG MEDIKITS", "randomBigMedikits", 27, &LevelValues::randomBigMedikits, parameter_ranges::random),
    levelParameter("FISTMAN ATTACK PROBABILITY", "fistmanAttack", 28, &LevelValues::fistmanAttack, parameter_ranges::attack, true),
    levelParameter("PISTOLMAN ATTACK PROBABILITY", "pistolmanAttack", 29, &LevelValues::pistolmanAttack, parameter_ranges::attack, true),
    levelParameter("SHOTGMAN ATTACK PROBABILITY", "shotgunmanAttack", 30, &LevelValues::shotgunmanAttack, parameter_ranges::attack, true),
    levelParameter("UZIMAN ATTACK PROBABILITY", "uzimanAttack", 31, &LevelValues::uzimanAttack, parameter_ranges::attack, true),
    levelParameter("SADIST ATTACK PROBABILITY", "sadistAttack", 32, &LevelValues::sadistAttack, parameter_ranges::attack, true),
    levelParameter("LEADER ATTACK PROBABILITY", "leaderAttack", 33, &LevelValues::leaderAttack, parameter_ranges::attack, true),
    singleParameter("NUMBER OF FIRST DAMAGED BLOCK", "firstDamagedBlock", 8, &MissionParameters::firstDamagedBlock, 1, 65535),
};
// clang-format on

// The values of field in p: one for a single value, five (practice first) for a per-level row.
constexpr std::span<int32_t> parameterValues(MissionParameters& p, const ParameterField& field) {
    if (field.levels) return p.levelValues.*field.levels;
    return {&(p.*field.single), 1};
}
constexpr std::span<const int32_t> parameterValues(const MissionParameters& p, const ParameterField& field) {
    if (field.levels) return p.levelValues.*field.levels;
    return {&(p.*field.single), 1};
}

// The number of values of field: 1 or levelCount.
constexpr int32_t parameterValueCount(const ParameterField& field) {
    return field.levels ? levelCount : 1;
}

// The table's fields in mission file order.
inline constexpr auto parameterFieldsInFileOrder = [] {
    std::array<const ParameterField*, parameterFieldCount> order{};
    for (const ParameterField& field : parameterFields) order[size_t(field.fileOrder)] = &field;
    return order;
}();

// One row of the parameter page: the fields that share its label, [first, first + count) of
// parameterFields.
struct ParameterPageRow {
    const char* label;
    int32_t first, count;
};
constexpr int32_t parameterPageRowCount = 29;

inline constexpr auto parameterPageRows = [] {
    std::array<ParameterPageRow, parameterPageRowCount> rows{};
    int32_t count = 0;
    for (int32_t i = 0; i < parameterFieldCount; i++) {
        const char* label = parameterFields[i].label;
        if (!label) continue;
        if (count > 0 && std::string_view(rows[size_t(count - 1)].label) == label &&
            rows[size_t(count - 1)].first + rows[size_t(count - 1)].count == i) {
            rows[size_t(count - 1)].count++;
            continue;
        }
        rows[size_t(count++)] = {label, i, 1};
    }
    return rows;
}();

// Every member of MissionParameters is in the table once, with its own place in the file.
static_assert(
    [] {
        bool placed[parameterFieldCount] = {};
        size_t values = 0;
        for (const ParameterField& field : parameterFields) {
            if (field.fileOrder < 0 || field.fileOrder >= parameterFieldCount || placed[field.fileOrder])
                return false;
            if ((field.single == nullptr) == (field.levels == nullptr)) return false;
            placed[field.fileOrder] = true;
            values += size_t(parameterValueCount(field));
        }
        return values * sizeof(int32_t) == sizeof(MissionParameters);
    }(),
    "the parameter table holds each parameter once");
static_assert(parameterPageRows[parameterPageRowCount - 1].label != nullptr, "the page has 29 rows");
