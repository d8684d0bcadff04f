#include "objects/parameter_editor.h"

#include "layers/help_pages.h"

void editParameters() {
    // attaches later
    offerHelpPage(parameterEditorMode);
}

void drawParameterOverlay() {
    // attaches later
}
