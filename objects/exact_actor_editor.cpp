#include "objects/exact_actor_editor.h"

#include "layers/editor_state.h"
#include "layers/help_pages.h"
#include "layers/layer_geometry.h"
#include "objects/actor_types.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

ExactActorEditorState exactActorEditor = {1, -1};

void resetExactActorEditor() {
    exactActorEditor = {1, -1};
}

namespace {

constexpr MouseButtons leftButton = 1;
constexpr MouseButtons rightButton = 2;
constexpr int32_t firstActorType = 1;
constexpr int32_t lastActorType = actorTypeCount - 1;
constexpr uint32_t turnStep = 128; // one eighth of a turn
constexpr uint32_t angleMask = 1023;

// The selection keys move the type, which then stays within the table's placeable types. In 64 bits:
// a type grabbed from a damaged file may lie anywhere in the 32-bit range.
void selectActorType(ScanCode key) {
    int64_t type = exactActorEditor.selectedActorType;
    if (key == keyZ) type -= 1;
    if (key == keyX) type += 1;
    if (key == keyA) type -= 10;
    if (key == keyS) type += 10;
    if (type < firstActorType) type = firstActorType;
    if (type > lastActorType) type = lastActorType;
    exactActorEditor.selectedActorType = ActorType(type);
}

// The highest-numbered actor on the cursor cell, or -1.
int32_t actorUnderCursor() {
    int32_t found = -1;
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        const ExactActor& actor = mission.exactActors[i];
        if (actor.x == layerEdit.cursorCellX && actor.y == layerEdit.cursorCellY && exactActorInUse(actor))
            found = i;
    }
    return found;
}

// An eighth of a turn back or on, kept to 0..1023; unsigned, so a damaged angle wraps instead of
// overflowing.
int32_t turned(int32_t direction, bool back) {
    uint32_t angle = uint32_t(direction);
    angle = back ? angle - turnStep : angle + turnStep;
    return int32_t(angle & angleMask);
}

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
    selectActorType(editor.key);
    exactActorEditor.hoveredActor = actorUnderCursor();

    if (exactActorEditor.hoveredActor != -1) {
        ExactActor& actor = mission.exactActors[exactActorEditor.hoveredActor];
        if (editor.key == keyG) exactActorEditor.selectedActorType = actor.type;
        if (editor.key == keyQ) actor.direction = turned(actor.direction, true);
        if (editor.key == keyW) actor.direction = turned(actor.direction, false);
        if (editor.mouseButtons & rightButton) {
            actor = {};
            exactActorEditor.hoveredActor = -1;
        }
    }

    // Held, not freshly pressed: dragging places one actor on each cell the cursor visits, and the
    // new actor under the cursor stops a second one on the same cell.
    if (exactActorEditor.hoveredActor == -1 && (editor.mouseButtons & leftButton) &&
        layerEdit.cursorCellX != 0 && layerEdit.cursorCellY != 0)
        placeActor();

    offerHelpPage(exactActorEditorMode);
}

void drawExactActorOverlay() {
    int32_t actorCount = 0;
    int32_t computerCount = 0;
    for (const ExactActor& actor : mission.exactActors) {
        if (actor.type == 0 || actor.x == 0 || actor.y == 0) continue;
        int32_t x, y;
        if (objectScreenPoint(actor.x, actor.y, &x, &y))
            drawActor(x, y, actor.type, actorDirectionIndex(actor.direction));
        actorCount++;
        if (isComputerType(actor.type)) computerCount++;
    }

    char line[96];
    std::snprintf(line, sizeof line, "EXACT ACTORS: %d", actorCount);
    printText(220, 170, fontSlot, line);
    std::snprintf(line, sizeof line, "COMPUTERS: %d", computerCount);
    printText(220, 180, fontSlot, line);
    printText(220, 8, fontSlot, "EXACT ACTOR EDITOR");
    std::snprintf(line, sizeof line, "%04d", exactActorEditor.selectedActorType);
    printText(32, 8, fontSlot, line);
    printText(32, 18, fontSlot, actorTypeName(exactActorEditor.selectedActorType));
    drawActor(16, 16, exactActorEditor.selectedActorType, 0);

    if (exactActorEditor.hoveredActor == -1) return;
    const ExactActor& hovered = mission.exactActors[exactActorEditor.hoveredActor];
    std::snprintf(line, sizeof line, "X: %d", hovered.x);
    printText(8, 100, fontSlot, line);
    std::snprintf(line, sizeof line, "Y: %d", hovered.y);
    printText(8, 110, fontSlot, line);
    std::snprintf(line, sizeof line, "TYPE: %d - %s", hovered.type, actorTypeName(hovered.type));
    printText(8, 120, fontSlot, line);
    std::snprintf(line, sizeof line, "DIR: %d", hovered.direction);
    printText(8, 130, fontSlot, line);
}
