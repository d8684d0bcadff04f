#pragma once
// The network closet editor (mode 5).
#include <cstdint>

struct ClosetEditorState {
    bool closetNameEditing; // typed characters go into the current closet's name
};

extern ClosetEditorState closetEditor;

// Start-up values: no name being edited.
void resetClosetEditor();

void editClosets();
void drawClosetOverlay();
