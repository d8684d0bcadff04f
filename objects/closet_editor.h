#pragma once
// The network closet editor (mode 5): closets are chosen by number and edited one at a time. The left
// button puts the current closet on the cursor cell, a right click on its cell removes it; keys turn
// its animation on and off, step its nine pieces of equipment and start typing its name.
#include <cstdint>

struct ClosetEditorState {
    bool closetNameEditing = false; // typed characters go into the current closet's name
    int32_t currentCloset = 0;      // 0..63, kept across mode changes and loads
    int32_t closetNameBlink = 0;    // grows by 1 in every frame of name editing; bit 4 shows the name
};

extern ClosetEditorState closetEditor;

// Start-up values: closet 0, no name being edited.
void resetClosetEditor();

// The frame's keys, typed character and buttons applied to the current closet.
void editClosets();
// The current closet's marker, side view and values, the closet number and the count of placed closets.
void drawClosetOverlay();
