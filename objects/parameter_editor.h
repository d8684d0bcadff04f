#pragma once
// The parameter editor (mode 7): every mission parameter on one page, laid out and limited by one
// fixed table that the handler and the overlay walk.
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

struct ParameterEditorState {
    int32_t parameterRow;    // 0..28
    int32_t parameterColumn; // cell within the row
    uint32_t parameterBlink; // frames of this mode; bit 4 shows the selected value
};

extern ParameterEditorState parameterEditor;

// Start-up values: the first cell of the first row selected.
void resetParameterEditor();

// One frame of the mode: moves the selection, changes and clamps the selected value, then offers the
// help page.
void editParameters();
// The labels, the level heading and every value; the selected value blinks.
void drawParameterOverlay();
