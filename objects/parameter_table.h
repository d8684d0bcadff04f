#pragma once
// The table of the parameter page: every mission parameter with its label, place on the page and
// limits. The parameter editor walks it; the mission tool checks and lists parameters by it, so the
// two can never disagree about a range.
#include "mission/mission.h"

#include <cstdint>

constexpr int32_t parameterRowCount = 29;
constexpr int32_t parameterCellsPerRow = 5; // one per difficulty level

// One editable value: where its text stands, its inclusive limits and the parameter it edits.
struct ParameterCell {
    int32_t x;
    int32_t minimum, maximum;
    int32_t* value;    // a field of mission.parameters
    bool victoryWords; // shown as the victory condition's words instead of a number
};

// One line of the page: its label at x 8, its y, and 1 to 5 cells.
struct ParameterRow {
    const char* label;
    int32_t y;
    int32_t cellCount;
    ParameterCell cells[parameterCellsPerRow];
};

extern const ParameterRow parameterTable[parameterRowCount];

// The field that cell edits, in another mission's parameters (the table points into the one mission).
int32_t* parameterField(MissionParameters& parameters, const ParameterCell& cell);
