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

// The page of each editing mode; the main loop's mode table says which is whose.
extern const HelpPage mapEditorHelp, blockInfoEditorHelp, exactActorEditorHelp, randomActorEditorHelp,
    stairsEditorHelp, closetEditorHelp, liftEditorHelp, parameterEditorHelp, messageEditorHelp;

// Draws the page, presents it and waits for a key or a mouse button; the key that ends the wait is
// taken and does nothing else.
void showHelpPage(const HelpPage& help);
// What follows every mode's handler: the page when the key was F10.
void offerHelpPage(const HelpPage& help);
