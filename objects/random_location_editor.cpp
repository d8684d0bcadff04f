#include "objects/random_location_editor.h"

void editRandomLocations() {
    // attaches later
}

void drawRandomLocationOverlay() {
    // attaches later
}
