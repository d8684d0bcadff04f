#include "layers/map_editor.h"

void mapEditorFrame() {
    // attaches later
}

void drawMapEditorOverlay() {
    // attaches later
}
