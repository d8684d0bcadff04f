#pragma once
// The interface state of the frame, shared by the main loop and every editor, and the three input
// steps that the main loop and each modal page (help pages, name prompt, layer options) run per frame.
#include "platform/input.h"
#include "platform/scan_codes.h"

#include <cstdint>

enum EditorMode : int32_t {
    mapEditorMode = 0,
    blockInfoEditorMode = 1,
    exactActorEditorMode = 2,
    randomActorEditorMode = 3,
    stairsEditorMode = 4,
    closetEditorMode = 5,
    liftEditorMode = 6,
    parameterEditorMode = 7,
    messageEditorMode = 8,
};
constexpr int32_t editorModeCount = 9;

struct EditorState {
    EditorMode mode;
    ScanCode key;
    int32_t ticks;
    MouseButtons mouseButtons;
    MouseButtons previousMouseButtons;
    int32_t mouseDX, mouseDY; // pointer movement taken by the last poll
    int32_t cursorX, cursorY;
    int32_t viewX, viewY;
    bool scrollLock;
    uint8_t clearColour;
};

extern EditorState editor;

constexpr MouseButtons leftButton = 1;
constexpr MouseButtons rightButton = 2;

// A fresh press of the button: down now, and no button at all down at the previous poll.
bool freshPress(MouseButtons button);

// Start-up values: map editor, pointer at the centre, view at the origin.
void resetEditorState();

// Waits for the next 70 Hz tick, handling window messages meanwhile; gives the ticks since the
// previous wait, 1 to 5.
int32_t waitFrame();
// Takes the lowest pending scan code (1 to 254, never a Shift key) and clears it; 0 when none.
ScanCode takeKey();
// Takes the lowest pending Ctrl command (Ctrl+Z, Ctrl+Y: keys no mode sees) and clears it; 0 when none.
// withShift tells whether Shift was held with it.
ScanCode takeCtrlKey(bool* withShift);
// The buttons held now and the movement since the last poll; still and unpressed while the editor is
// not the active application. The previous buttons are kept for the fresh-press test.
void pollMouse();
