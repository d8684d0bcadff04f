#include "objects/random_location_editor.h"

#include "layers/help_pages.h"

void editRandomLocations() {
    // attaches later
    offerHelpPage(randomActorEditorMode);
}

void drawRandomLocationOverlay() {
    // attaches later
}
