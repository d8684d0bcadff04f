#include "objects/parameter_editor.h"

void editParameters() {
    // attaches later
}

void drawParameterOverlay() {
    // attaches later
}
