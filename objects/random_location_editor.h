#pragma once
// The random actor editor (mode 3): candidate cells for the enemies and items the game places at
// random.
#include "mission/mission.h"

#include <cstdint>

// A type a random location may have, with the label of its counter on screen.
struct RandomLocationType {
    ActorType type;
    const char* counterLabel; // a format with one %d
};

// In the order the selection keys step through them.
constexpr int32_t randomLocationTypeCount = 12;
// clang-format off
inline constexpr RandomLocationType randomLocationTypes[randomLocationTypeCount] = {
    {37, "CAT5 %d"}, {44, "DRIL %d"}, {61, "CBOW %d"}, {38, "PSTL %d"}, {39, "SHOT %d"}, {40, "UZI  %d"},
    {57, "GRND %d"}, {46, "BAZO %d"}, {63, "SCAN %d"}, {42, "MEDI %d"}, {23, "ENMY %d"}, {28, "LEAD %d"},
};
// clang-format on

struct RandomLocationEditorState {
    // What a left click places; made a member of the list each frame. The whip, first of the list.
    ActorType selectedLocationType = randomLocationTypes[0].type;
    int32_t locationSpin = 0;     // the one direction all locations are drawn in, 1024ths of a turn
    int32_t hoveredLocation = -1; // the slot under the cursor cell, -1 when none; worked out every frame
};

extern RandomLocationEditorState randomLocationEditor;

// Start-up values: the whip selected, the spin at 0, nothing hovered.
void resetRandomLocationEditor();

// One frame of the mode: the spin turns, the selection keys step through the list, the location
// under the cursor cell can be grabbed or removed (fresh right press), a fresh left press adds one.
// Only slots 0..2047 are found or filled here.
void editRandomLocations();

// Every location in view in the shared spinning direction, a counter per listed type over all
// slots, the selected type's number, name and picture, and the details of the hovered location.
void drawRandomLocationOverlay();
