#pragma once
// The status lines at the foot of the screen that the map and object modes share.

// The status lines of the map and object modes, drawn after the mode's overlay: the selected block and
// its number (in the modes that select blocks), then the cursor cell, scroll lock, the current layer
// and the visible layers.
void drawLayerStatus(bool selectedBlockShown);
