#include "objects/closet_editor.h"

#include "layers/help_pages.h"

ClosetEditorState closetEditor = {false};

void resetClosetEditor() {
    closetEditor = {false};
}

void editClosets() {
    // attaches later
    offerHelpPage(closetEditorMode);
}

void drawClosetOverlay() {
    // attaches later
}
