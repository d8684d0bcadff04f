#include "objects/closet_editor.h"

ClosetEditorState closetEditor = {false};

void resetClosetEditor() {
    closetEditor = {false};
}

void editClosets() {
    // attaches later
}

void drawClosetOverlay() {
    // attaches later
}
