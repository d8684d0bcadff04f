#pragma once
// The exact actor editor (mode 2): actors of any type placed at exact map cells.
#include "mission/mission.h"

#include <cstdint>

struct ExactActorEditorState {
    ActorType selectedActorType = 1; // what the left button places, 1..63 after each frame's clamp
    int32_t hoveredActor = -1;       // the slot under the cursor cell, -1 when none; worked out every frame
};

extern ExactActorEditorState exactActorEditor;

// Start-up values: type 1 selected, nothing hovered.
void resetExactActorEditor();

// One frame of the mode: type selection keys, the actor under the cursor cell (grab, turn, remove
// with the right button held) and placement with the left button held.
void editExactActors();

// Every placed actor in view, the counts of actors and computers, the selected type's number, name
// and picture, and the details of the hovered actor.
void drawExactActorOverlay();
