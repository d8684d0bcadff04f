#pragma once
// The parameter editor (mode 7): every mission parameter on one page, laid out and limited by one
// fixed table that the handler and the overlay walk.
#include "objects/parameter_table.h"

#include <cstdint>

struct ParameterEditorState {
    int32_t parameterRow = 0;    // 0..28
    int32_t parameterColumn = 0; // cell within the row
    uint32_t parameterBlink = 0; // frames of this mode; bit 4 shows the selected value
};

extern ParameterEditorState parameterEditor;

// Start-up values: the first cell of the first row selected.
void resetParameterEditor();

// One frame of the mode: moves the selection, changes and clamps the selected value.
void editParameters();
// The labels, the level heading and every value; the selected value blinks.
void drawParameterOverlay();
