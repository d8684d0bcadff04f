#include "objects/message_editor.h"

#include "layers/help_pages.h"

void editTexts() {
    // attaches later
    offerHelpPage(messageEditorMode);
}

void drawTextOverlay() {
    // attaches later
}
