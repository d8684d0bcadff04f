#pragma once
// The help page of each editing mode.
#include "editor/editor_state.h"

#include <cstdint>

struct HelpLine {
    int32_t row;
    const char* text;
};

struct HelpPage {
    const HelpLine* lines;
    int32_t lineCount;
};

extern const HelpPage helpPages[9];

// Draws the page of the mode, presents it and waits for a key or a mouse button; the key that ends
// the wait is taken and does nothing else.
void showHelpPage(int32_t mode);
// What every editor does at the end of its handler: the page of its mode when the key was F10.
void offerHelpPage(int32_t mode);
