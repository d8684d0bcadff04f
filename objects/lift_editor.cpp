#include "objects/lift_editor.h"

#include "layers/help_pages.h"

void editLifts() {
    // attaches later
    offerHelpPage(liftEditorMode);
}

void drawLiftOverlay() {
    // attaches later
}
