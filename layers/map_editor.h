#pragma once
// The map editor (mode 0): painting, grabbing, marking, filling, numbering, copying and pasting blocks
// on layers 0 and 1, their visibility, and the layer options page.

// The mode 0 handler: the frame's key and mouse on the current layer.
void mapEditorFrame();
// The title, the marked corners and the size of a marked area.
void drawMapEditorOverlay();
