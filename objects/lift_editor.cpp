#include "objects/lift_editor.h"

void editLifts() {
    // attaches later
}

void drawLiftOverlay() {
    // attaches later
}
