#pragma once
// The map editor (mode 0).
void mapEditorFrame();
void drawMapEditorOverlay();
