#pragma once
// The exact actor editor (mode 2).
void editExactActors();
void drawExactActorOverlay();
