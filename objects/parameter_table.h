#pragma once
// The table of the parameter page: each row of the mission's parameter table (mission/
// parameter_fields.h) with its place on the page. The parameter editor walks it; the labels, the
// order of the rows and the limits of the values are the mission table's.
#include "mission/mission.h"
#include "mission/parameter_fields.h"

#include <array>
#include <cstdint>

constexpr int32_t parameterRowCount = parameterPageRowCount;
constexpr int32_t parameterCellsPerRow = 5; // one per difficulty level

// One editable value: where its text stands, its inclusive limits and the parameter it edits.
struct ParameterCell {
    int32_t x;
    int32_t minimum, maximum;
    int32_t* value;    // the value it edits, in the one mission's parameters
    bool victoryWords; // shown as the victory condition's words instead of a number
};

// One line of the page: its label at x 8, its y, and 1 to 5 cells.
struct ParameterRow {
    const char* label;
    int32_t y;
    int32_t cellCount;
    ParameterCell cells[parameterCellsPerRow];
};

extern const std::array<ParameterRow, parameterRowCount> parameterTable;
