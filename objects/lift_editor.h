#pragma once
// The lift editor (mode 6): lifts are chosen by number and edited value by value. Cursor up and down
// choose a row (floors, first floor, speed, start delay), cursor left and right change it, and a digit
// key puts the lift's stand on that floor at the cursor cell.
#include <cstdint>

struct LiftEditorState {
    int32_t currentLift = 0;  // 0..63
    int32_t liftValueRow = 0; // 0..3, the row the cursor keys left and right change
};

extern LiftEditorState liftEditor;

// Start-up values: lift 0, row 0. Neither mode changes nor loads reset them.
void resetLiftEditor();

// The frame's keys applied to the current lift.
void editLifts();
// The current lift's floor numbers on the map, its values with the row marker, and the count of lifts.
void drawLiftOverlay();
