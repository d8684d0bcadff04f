#include "layers/map_editor.h"

#include "layers/help_pages.h"

void mapEditorFrame() {
    // attaches later
    offerHelpPage(mapEditorMode);
}

void drawMapEditorOverlay() {
    // attaches later
}
