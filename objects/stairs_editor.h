#pragma once
// The stairs editor (mode 4).
#include <cstdint>

struct StairsEditorState {
    int32_t selectedStairs; // the slot waiting for its end point, -1 when none
};

extern StairsEditorState stairsEditor;

// Start-up values: no stairs selected.
void resetStairsEditor();

void editStairs();
void drawStairsOverlay();
