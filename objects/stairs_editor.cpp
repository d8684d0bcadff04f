/*
 * Edits the mission's stairs slots from the cursor cell and the mouse. editStairs first finds the
 * endpoint under the cursor. It then either edits those stairs or, on a fresh left press over an
 * empty cell, starts new ones, and finally lets the selected stairs take their end point.
 * hoveredStairs is worked out again every frame, while selectedStairs lasts across frames until a
 * right press or a deletion clears it.
 */
#include "objects/stairs_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "mission/actor_types.h"
#include "mission/mission.h"
#include "objects/object_screen.h"
#include "render/sprites.h"
#include "render/text.h"

StairsEditorState stairsEditor;

void resetStairsEditor() {
    stairsEditor = {};
}

namespace {

constexpr int32_t turnStep = 128; // one eighth of a turn

// Column 0 or row 0 means unset, so an end placed on either counts as missing.
bool endSet(const StairsRecord& s) {
    return s.endX != 0 && s.endY != 0;
}

// The last present stairs with an endpoint on the cursor cell; within one slot the end point wins.
void findHoveredStairs() {
    stairsEditor.hoveredStairs = -1;
    stairsEditor.hoveredIsEnd = false;
    const int32_t cx = layerEdit.cursorCellX, cy = layerEdit.cursorCellY;
    for (int32_t i = 0; i < stairsCapacity; i++) {
        const StairsRecord& s = mission.stairs[i];
        if (!stairsInUse(s)) continue;
        if (s.startX == cx && s.startY == cy) {
            stairsEditor.hoveredStairs = i;
            stairsEditor.hoveredIsEnd = false;
        }
        if (endSet(s) && s.endX == cx && s.endY == cy) {
            stairsEditor.hoveredStairs = i;
            stairsEditor.hoveredIsEnd = true;
        }
    }
}

void editHoveredStairs() {
    const int32_t hovered = stairsEditor.hoveredStairs;
    StairsRecord& s = mission.stairs[hovered];
    // A held button, not a fresh press: the hovered stairs stay selected while the button is down.
    if (editor.mouseButtons & leftButton) stairsEditor.selectedStairs = hovered;
    // The turn keys act on whichever endpoint findHoveredStairs found, start or end.
    int32_t& direction = stairsEditor.hoveredIsEnd ? s.endDirection : s.startDirection;
    if (editor.key == keyQ) direction = turnedAngle(direction, -turnStep);
    if (editor.key == keyW) direction = turnedAngle(direction, turnStep);
    if (editor.key == keyC) {
        // Clearing the slot also drops any selection, even one of another slot.
        s = {};
        stairsEditor.hoveredStairs = -1;
        stairsEditor.selectedStairs = -1;
    }
}

// A new stairs starts at the cursor cell in the lowest free slot. Column 0 and row 0 mean "not set"
// for objects: a start there would be invisible, and on (0, y) would even use up its slot for good,
// so such cells are refused as the actor editors refuse them.
void createStairs() {
    const int32_t cx = layerEdit.cursorCellX, cy = layerEdit.cursorCellY;
    if (cx == 0 || cy == 0) return;
    for (int32_t i = 0; i < stairsCapacity; i++) {
        if (!stairsFree(mission.stairs[i])) continue;
        mission.stairs[i] = {cx, cy, 0, 0, 0, 0};
        stairsEditor.selectedStairs = i;
        // Marked hovered too, so a fresh right press in this same frame only deselects instead of
        // putting the end on the start cell.
        stairsEditor.hoveredStairs = i;
        return;
    }
}

void editSelectedStairs() {
    if (freshPress(rightButton)) {
        StairsRecord& s = mission.stairs[stairsEditor.selectedStairs];
        // Over an existing endpoint the press only ends the selection; elsewhere the cursor cell
        // becomes the end, facing direction 0. A cell in column 0 or row 0 leaves the end unset.
        if (stairsEditor.hoveredStairs == -1) {
            s.endX = layerEdit.cursorCellX;
            s.endY = layerEdit.cursorCellY;
            s.endDirection = 0;
        }
        stairsEditor.selectedStairs = -1;
    }
    if (stairsEditor.selectedStairs == -1) return;
    const StairsRecord& s = mission.stairs[stairsEditor.selectedStairs];
    // Only a start or end that is set can be centred on.
    if (editor.key == keyS && s.startX != 0 && s.startY != 0) centreViewOnCell(s.startX, s.startY);
    if (editor.key == keyE && endSet(s)) centreViewOnCell(s.endX, s.endY);
}

void drawMarker(int32_t cellX, int32_t cellY, uint32_t firstFrame, int32_t direction) {
    int32_t x, y;
    if (!objectScreenPoint(cellX, cellY, &x, &y)) return;
    // The marker's frame is the first frame plus the direction's index, so each direction has its
    // own picture.
    drawSprite(x, y, spriteRef(editorSlot, firstFrame + uint32_t(actorDirectionIndex(direction))));
}

} // namespace

void editStairs() {
    findHoveredStairs();
    // A hovered endpoint takes the click, so no new stairs start on an occupied cell; the
    // selection step runs last and sees what this frame created.
    if (stairsEditor.hoveredStairs != -1)
        editHoveredStairs();
    else if (freshPress(leftButton))
        createStairs();
    if (stairsEditor.selectedStairs != -1) editSelectedStairs();
}

void drawStairsOverlay() {
    int32_t stairsCount = 0, incompleteCount = 0;
    for (const StairsRecord& s : mission.stairs) {
        if (!stairsInUse(s)) continue;
        drawMarker(s.startX, s.startY, stairsStartMarkerFrame, s.startDirection);
        stairsCount++;
        if (endSet(s))
            drawMarker(s.endX, s.endY, stairsEndMarkerFrame, s.endDirection);
        else
            incompleteCount++;
    }
    printText(220, 8, fontSlot, "STAIRS EDITOR");
    printNumber(220, 170, "STAIRS: %d", stairsCount);
    printNumber(220, 180, "INCOMPLETE: %d", incompleteCount);

    // The details follow the hovered stairs first and fall back to the selection.
    int32_t shown =
        stairsEditor.hoveredStairs != -1 ? stairsEditor.hoveredStairs : stairsEditor.selectedStairs;
    if (shown != -1) {
        const StairsRecord& s = mission.stairs[shown];
        printNumber(8, 80, "START X: %d", s.startX);
        printNumber(8, 90, "START Y: %d", s.startY);
        printNumber(8, 100, "START DIR: %d", s.startDirection);
        printNumber(8, 110, "END X: %d", s.endX);
        printNumber(8, 120, "END Y: %d", s.endY);
        printNumber(8, 130, "END DIR: %d", s.endDirection);
    }
    if (stairsEditor.selectedStairs != -1) printText(8, 150, fontSlot, "SET ENDPOINT WITH RIGHT MOUSEB.");
}
