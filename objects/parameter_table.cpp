#include "objects/parameter_table.h"

#include "mission/mission.h"

namespace {

constexpr int32_t firstCellX = 160;
constexpr int32_t cellSpacing = 30;

// The y of each row: 6 pixels apart within a group, the groups further apart.
// clang-format off
constexpr int32_t rowY[parameterRowCount] = {
    0, 6, 12, 18,                                                                       // start to victory
    36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102, 108, 114, 120, 126, 132, 138,      // time to medikits
    150, 156, 162, 168, 174, 180,                                                       // attack
    192,                                                                                // first damaged block
};
// clang-format on

// Every row of the mission's page rows, its cells side by side from x 160: a row of single values
// one cell each, a per-level row one cell per difficulty level, practice first.
constexpr std::array<ParameterRow, parameterRowCount> pageRows() {
    std::array<ParameterRow, parameterRowCount> rows{};
    for (int32_t r = 0; r < parameterRowCount; r++) {
        const ParameterPageRow& page = parameterPageRows[size_t(r)];
        ParameterRow& row = rows[size_t(r)];
        row = {page.label, rowY[r], 0, {}};
        for (int32_t f = page.first; f < page.first + page.count; f++) {
            const ParameterField& field = parameterFields[f];
            for (int32_t level = 0; level < parameterValueCount(field); level++) {
                const int32_t cell = row.cellCount++;
                row.cells[cell] = {firstCellX + cellSpacing * cell, field.minimum, field.maximum,
                                   &parameterValues(mission.parameters, field)[size_t(level)],
                                   field.single == &MissionParameters::victoryCondition};
            }
        }
    }
    return rows;
}

} // namespace

// Fixed when the program is built: it points into the one mission.
constinit const std::array<ParameterRow, parameterRowCount> parameterTable = pageRows();
