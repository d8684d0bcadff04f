#include "objects/message_editor.h"

void editTexts() {
    // attaches later
}

void drawTextOverlay() {
    // attaches later
}
