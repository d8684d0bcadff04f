#include "objects/lift_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "editor/selection_keys.h"
#include "mission/mission.h"
#include "objects/object_screen.h"
#include "render/sprites.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>

LiftEditorState liftEditor;

void resetLiftEditor() {
    liftEditor = {};
}

namespace {

constexpr int32_t valueRows = 4;
constexpr int32_t floorsRow = 0, firstFloorRow = 1, speedRow = 2, startDelayRow = 3;
constexpr int32_t floorNumbers = 10; // floors 0..9: floorCount + firstFloor stays within 10
constexpr int32_t startDelayStep = 5;
constexpr SpriteRef rowMarker = spriteRef(editorSlot, 4);

Lift& currentLift() {
    return mission.lifts[std::clamp(liftEditor.currentLift, 0, liftCapacity - 1)];
}

// The positions shown and placed: floorCount of them, never more than the record holds.
int32_t positionsInUse(const Lift& lift) {
    return std::clamp(lift.floorCount, 0, liftFloorSlots);
}

bool roomAbove(const Lift& lift) {
    return int64_t(lift.floorCount) + lift.firstFloor < floorNumbers;
}

// The floor number of position k, wrapping like 32-bit arithmetic on a damaged file's first floor.
int32_t floorOf(const Lift& lift, int32_t k) {
    return int32_t(uint32_t(lift.firstFloor) + uint32_t(k));
}

// Adds without passing the top of the 32-bit range: speed and start delay have no upper limit, and
// a damaged file's values must not overflow either.
void raise(int32_t& value, int32_t by) {
    value = int32_t(std::min<int64_t>(int64_t(value) + by, INT32_MAX));
}

void chooseRow() {
    int32_t& row = liftEditor.liftValueRow;
    if (editor.key == keyDown) row = (row + 1) % valueRows;
    if (editor.key == keyUp) row = (row + valueRows - 1) % valueRows;
    if (currentLift().floorCount == 0) row = floorsRow; // a lift without floors can only get floors
}

void increaseValue(Lift& lift) {
    switch (liftEditor.liftValueRow) {
    case floorsRow:
        // The second test matters only for a damaged file's negative first floor: a lift never
        // serves more floors than it has positions for.
        if (roomAbove(lift) && lift.floorCount < liftFloorSlots) raise(lift.floorCount, 1);
        break;
    case firstFloorRow:
        if (roomAbove(lift)) raise(lift.firstFloor, 1);
        break;
    case speedRow:
        raise(lift.speed, 1);
        break;
    case startDelayRow:
        raise(lift.startDelay, startDelayStep);
        break;
    }
}

void decreaseValue(Lift& lift) {
    switch (liftEditor.liftValueRow) {
    case floorsRow:
        if (lift.floorCount > 0) lift.floorCount -= 1;
        break;
    case firstFloorRow:
        if (lift.firstFloor > 0) lift.firstFloor -= 1;
        break;
    case speedRow:
        if (lift.speed > 0) lift.speed -= 1;
        break;
    case startDelayRow:
        // A delay read from a file need not be a multiple of 5; it still stops at 0.
        if (lift.startDelay > 0) lift.startDelay = std::max(lift.startDelay - startDelayStep, 0);
        break;
    }
}

// The floor of a digit key: keys 1 to 9 are floors 1 to 9, key 0 is floor 0; -1 for other keys.
int32_t digitFloor(ScanCode key) {
    if (key >= key1 && key <= key9) return key - key1 + 1;
    if (key == key0) return 0;
    return -1;
}

void placeOnFloor(Lift& lift) {
    int32_t floor = digitFloor(editor.key);
    if (floor < 0) return;
    int64_t k = int64_t(floor) - lift.firstFloor;
    if (k < 0 || k >= positionsInUse(lift)) return;
    lift.floorPositions[k] = {layerEdit.cursorCellX, layerEdit.cursorCellY};
}

} // namespace

void editLifts() {
    liftEditor.currentLift = stepSelection(liftEditor.currentLift, editor.key, 0, liftCapacity - 1);
    chooseRow();
    Lift& lift = currentLift();
    if (editor.key == keyRight) increaseValue(lift);
    if (editor.key == keyLeft) decreaseValue(lift);
    placeOnFloor(lift);
}

void drawLiftOverlay() {
    const Lift& lift = currentLift();
    for (int32_t k = 0; k < positionsInUse(lift); k++) {
        const LiftFloorPosition& p = lift.floorPositions[k];
        printNumber(cellScreenCoordinate(p.x, 5, editor.viewX), cellScreenCoordinate(p.y, 5, editor.viewY),
                    "%d", floorOf(lift, k));
    }
    printText(220, 8, fontSlot, "LIFT EDITOR");
    int32_t lifts = 0;
    for (const Lift& l : mission.lifts) lifts += l.floorCount > 0;
    printNumber(220, 180, "LIFTS: %d", lifts);
    printNumber(8, 30, "LIFT NUM: %d", liftEditor.currentLift);
    printNumber(8, 40, "FLOORS: %d", lift.floorCount);
    drawSprite(-6, 39 + 10 * liftEditor.liftValueRow, rowMarker);
    if (lift.floorCount == 0) return;
    printNumber(8, 50, "FIRST FLOOR: %d", lift.firstFloor);
    printNumber(8, 60, "SPEED: %d", lift.speed);
    printNumber(8, 70, "START DELAY: %d", lift.startDelay);
    for (int32_t k = 0; k < positionsInUse(lift); k++) {
        const LiftFloorPosition& p = lift.floorPositions[k];
        char line[64];
        std::snprintf(line, sizeof line, "%d. FLOOR POS: %d,%d", floorOf(lift, k), p.x, p.y);
        printText(8, 80 + 10 * k, fontSlot, line);
    }
}
