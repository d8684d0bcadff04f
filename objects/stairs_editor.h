#pragma once
// The stairs editor (mode 4): a left click places the start of new stairs and selects them, a right
// click gives the selected stairs their end point; Q and W turn the endpoint under the cursor, C
// deletes its stairs, S and E move the view to the selected stairs' start or end.
#include <cstdint>

struct StairsEditorState {
    int32_t selectedStairs = -1; // the slot waiting for its end point, -1 when none
    int32_t hoveredStairs = -1;  // the slot with an endpoint on the cursor cell, -1 when none; set each frame
    bool hoveredIsEnd = false;   // whether that endpoint is the end point
};

extern StairsEditorState stairsEditor;

// Start-up values: nothing selected, nothing under the cursor.
void resetStairsEditor();

// The frame's keys and buttons applied to the stairs at the cursor cell.
void editStairs();
// The endpoint markers of all stairs, the counts, the details of the hovered or selected stairs and
// the hint that an end point is awaited.
void drawStairsOverlay();
