/*
 * Each frame, editExactActors recomputes which slot lies under the cursor cell, applies the keys
 * and buttons to that slot, and places a new actor in the first free slot. drawExactActorOverlay
 * draws every placed actor and reads the hoveredActor value that the last editExactActors call
 * left behind. The two functions share state only through exactActorEditor and
 * mission.exactActors.
 */
#include "objects/exact_actor_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "editor/selection_keys.h"
#include "mission/actor_types.h"
#include "objects/object_screen.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

ExactActorEditorState exactActorEditor;

void resetExactActorEditor() {
    exactActorEditor = {};
}

namespace {

constexpr int32_t firstActorType = 1;
constexpr int32_t lastActorType = actorTypeCount - 1;
constexpr int32_t turnStep = 128; // one eighth of a turn

// The highest-numbered actor on the cursor cell, or -1.
int32_t actorUnderCursor() {
    // Every slot is checked and a later match overwrites an earlier one, so the highest index on
    // the cell wins.
    int32_t found = -1;
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        const ExactActor& actor = mission.exactActors[i];
        if (actor.x == layerEdit.cursorCellX && actor.y == layerEdit.cursorCellY && exactActorInUse(actor))
            found = i;
    }
    return found;
}

// The new actor goes into the first slot not in use; when every slot is taken, nothing is placed
// and nothing is reported.
void placeActor() {
    for (ExactActor& actor : mission.exactActors) {
        if (exactActorInUse(actor)) continue;
        actor = {layerEdit.cursorCellX, layerEdit.cursorCellY, exactActorEditor.selectedActorType, 0};
        return;
    }
}

} // namespace

void editExactActors() {
    exactActorEditor.hoveredActor = -1;
    // The type stays within the table's placeable types, one grabbed from a damaged file included.
    exactActorEditor.selectedActorType =
        stepSelection(exactActorEditor.selectedActorType, editor.key, firstActorType, lastActorType);
    exactActorEditor.hoveredActor = actorUnderCursor();

    if (exactActorEditor.hoveredActor != -1) {
        ExactActor& actor = mission.exactActors[exactActorEditor.hoveredActor];
        if (editor.key == keyG) exactActorEditor.selectedActorType = actor.type;
        // Q turns back and W forward by 128, one eighth of a turn each.
        if (editor.key == keyQ) actor.direction = turnedAngle(actor.direction, -turnStep);
        if (editor.key == keyW) actor.direction = turnedAngle(actor.direction, turnStep);
        if (editor.mouseButtons & rightButton) {
            // Clearing hoveredActor lets a left button held in the same frame place a fresh actor
            // on this cell at once.
            actor = {};
            exactActorEditor.hoveredActor = -1;
        }
    }

    // Held, not freshly pressed: dragging places one actor on each cell the cursor visits, and the
    // new actor under the cursor stops a second one on the same cell.
    if (exactActorEditor.hoveredActor == -1 && (editor.mouseButtons & leftButton) &&
        layerEdit.cursorCellX != 0 && layerEdit.cursorCellY != 0)
        placeActor();
}

void drawExactActorOverlay() {
    int32_t actorCount = 0;
    int32_t computerCount = 0;
    const ObjectCellWindow window = objectCellWindow();
    for (const ExactActor& actor : mission.exactActors) {
        // Only a nonzero type and both coordinates are tested here, not exactActorInUse.
        if (actor.type == 0 || actor.x == 0 || actor.y == 0) continue;
        if (cellInWindow(window, actor.x, actor.y)) {
            int32_t x, y;
            objectScreenPoint(actor.x, actor.y, &x, &y);
            drawActor(x, y, actor.type, actorDirectionIndex(actor.direction));
        }
        // An actor is counted whether or not its cell is in the window, so the totals cover the
        // whole map.
        actorCount++;
        computerCount += isComputerType(actor.type);
    }

    printNumber(220, 170, "EXACT ACTORS: %d", actorCount);
    printNumber(220, 180, "COMPUTERS: %d", computerCount);
    printText(220, 8, fontSlot, "EXACT ACTOR EDITOR");
    // The number is zero-padded to four digits, so type 7 shows as 0007.
    printNumber(32, 8, "%04d", exactActorEditor.selectedActorType);
    printText(32, 18, fontSlot, actorTypeName(exactActorEditor.selectedActorType));
    drawActor(16, 16, exactActorEditor.selectedActorType, 0);

    if (exactActorEditor.hoveredActor == -1) return;
    const ExactActor& hovered = mission.exactActors[exactActorEditor.hoveredActor];
    printNumber(8, 100, "X: %d", hovered.x);
    printNumber(8, 110, "Y: %d", hovered.y);
    char line[96];
    std::snprintf(line, sizeof line, "TYPE: %d - %s", hovered.type, actorTypeName(hovered.type));
    printText(8, 120, fontSlot, line);
    printNumber(8, 130, "DIR: %d", hovered.direction);
}
