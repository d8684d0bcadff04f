#include "objects/random_location_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "mission/actor_types.h"
#include "objects/location_index.h"
#include "objects/object_screen.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

RandomLocationEditorState randomLocationEditor;

void resetRandomLocationEditor() {
    randomLocationEditor = {};
}

namespace {

constexpr ActorType enemyType = 23; // the pistolman's picture, standing for any enemy here
constexpr int32_t spinStep = 8;
constexpr int32_t angleMask = 1023;
constexpr int32_t lastActorType = actorTypeCount - 1;

struct TextPoint {
    int32_t x, y;
};

// Where each counter is printed, in list order: two columns of six.
// clang-format off
constexpr TextPoint counterPoints[randomLocationTypeCount] = {
    {220, 130}, {220, 140}, {220, 150}, {220, 160}, {220, 170}, {220, 180},
    {260, 130}, {260, 140}, {260, 150}, {260, 160}, {260, 170}, {260, 180},
};
// clang-format on

// The list index of each actor type, -1 for a type not in the list.
struct ListIndexTable {
    int8_t index[actorTypeCount];
    constexpr ListIndexTable() : index() {
        for (int8_t& entry : index) entry = -1;
        for (int32_t i = 0; i < randomLocationTypeCount; i++) index[randomLocationTypes[i].type] = int8_t(i);
    }
};

constexpr ListIndexTable listIndexTable;

int32_t listIndex(ActorType type) {
    return type >= 0 && type < actorTypeCount ? listIndexTable.index[type] : -1;
}

// The first member at or above the type, counting on from 1 past the top of the table. A type below
// 1 climbs to the first member just as one from 1 does, so both start at 1 and the search stays short.
int32_t makeListMember(ActorType* type) {
    if (*type < 1 || *type > lastActorType) *type = 1;
    while (listIndex(*type) < 0) *type += 1;
    return listIndex(*type);
}

void selectLocationType(ScanCode key, int32_t i) {
    int32_t step = 0;
    if (key == keyZ) step = randomLocationTypeCount - 1;
    if (key == keyX) step = 1;
    if (key == keyA) step = randomLocationTypeCount - 2;
    if (key == keyS) step = 2;
    randomLocationEditor.selectedLocationType =
        randomLocationTypes[(i + step) % randomLocationTypeCount].type;
}

// The highest-numbered location on the cursor cell among the editable slots, or -1.
int32_t locationUnderCursor() {
    int32_t found = -1;
    for (int32_t i = 0; i < randomLocationEditable; i++) {
        const RandomLocation& location = mission.randomLocations[i];
        if (location.x == layerEdit.cursorCellX && location.y == layerEdit.cursorCellY &&
            randomLocationInUse(location))
            found = i;
    }
    return found;
}

void addLocation() {
    for (int32_t i = 0; i < randomLocationEditable; i++) {
        if (randomLocationInUse(mission.randomLocations[i])) continue;
        storeRandomLocation(
            mission, i,
            {layerEdit.cursorCellX, layerEdit.cursorCellY, randomLocationEditor.selectedLocationType});
        return;
    }
}

// The name a location type is shown by: the pistolman stands for any enemy in this mode.
const char* locationTypeName(ActorType type) {
    return type == enemyType ? "ENEMY" : actorTypeName(type);
}

} // namespace

void editRandomLocations() {
    RandomLocationEditorState& state = randomLocationEditor;
    state.hoveredLocation = -1;
    state.locationSpin = (state.locationSpin + spinStep) & angleMask;
    int32_t i = makeListMember(&state.selectedLocationType);
    selectLocationType(editor.key, i);
    state.hoveredLocation = locationUnderCursor();

    bool freshLeft = freshPress(leftButton);
    bool freshRight = freshPress(rightButton);

    if (state.hoveredLocation != -1) {
        const RandomLocation& location = mission.randomLocations[state.hoveredLocation];
        if (editor.key == keyG) state.selectedLocationType = location.type;
        if (freshRight) {
            storeRandomLocation(mission, state.hoveredLocation, {});
            state.hoveredLocation = -1;
        }
    }

    // Whether or not a location already lies on the cell: several may share one.
    if (freshLeft && layerEdit.cursorCellX != 0 && layerEdit.cursorCellY != 0) addLocation();
}

namespace {

// Draws the location of a slot in view, in the shared direction the context points to.
void drawLocation(int32_t slot, void* direction) {
    const RandomLocation& location = mission.randomLocations[slot];
    int32_t x, y;
    objectScreenPoint(location.x, location.y, &x, &y);
    drawActor(x, y, location.type, *static_cast<const int32_t*>(direction));
}

} // namespace

void drawRandomLocationOverlay() {
    int32_t direction = actorDirectionIndex(randomLocationEditor.locationSpin);
    const LocationTally& tally = indexRandomLocations(mission.randomLocations, mission.randomLocationWrites,
                                                      objectCellWindow(), drawLocation, &direction);

    printText(220, 110, fontSlot, "RANDOM LOCATIONS");
    for (int32_t i = 0; i < randomLocationTypeCount; i++)
        printNumber(counterPoints[i].x, counterPoints[i].y, randomLocationTypes[i].counterLabel,
                    tally.byType[randomLocationTypes[i].type]);
    printText(220, 8, fontSlot, "RANDOM ACTOR EDITOR");
    ActorType selected = randomLocationEditor.selectedLocationType;
    printNumber(32, 8, "%04d", selected);
    printText(32, 18, fontSlot, locationTypeName(selected));
    drawActor(16, 16, selected, 0); // the preview does not turn

    if (randomLocationEditor.hoveredLocation == -1) return;
    const RandomLocation& hovered = mission.randomLocations[randomLocationEditor.hoveredLocation];
    printNumber(8, 100, "X: %04d", hovered.x);
    printNumber(8, 110, "Y: %04d", hovered.y);
    char line[96];
    std::snprintf(line, sizeof line, "TYPE: %04d - %s", hovered.type, locationTypeName(hovered.type));
    printText(8, 120, fontSlot, line);
}
