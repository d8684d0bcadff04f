#include "objects/closet_editor.h"

bool closetNameEditing = false;
void editClosets() {
    // attaches later
}

void drawClosetOverlay() {
    // attaches later
}
