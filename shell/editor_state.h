#pragma once
// The interface state of the frame, shared by the main loop and the editors.
#include "platform/input.h"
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

// Scan codes the shell acts on.
enum ShellKey : ScanCode {
    keyEsc = 1,
    keyA = 30,
    keyS = 31,
    keyZ = 44,
    keyX = 45,
    keyLeftShift = 42,
    keyRightShift = 54,
    keyF1 = 59,
    keyF5 = 63,
    keyF6 = 64,
    keyF9 = 67,
    keyF10 = 68,
    keyScrollLock = 70,
    keyUp = 72,
    keyLeft = 75,
    keyRight = 77,
    keyDown = 80,
    keyF11 = 87,
    keyF12 = 88,
};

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

void resetEditorState();
