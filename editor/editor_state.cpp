/*
 * Holds the editor's global state and its per-frame input helpers. pollMouse saves the previous
 * button state that freshPress compares against. takeKey and takeCtrlKey each consume one held key
 * per call, lowest scan code first, and return 0 when none is held.
 */
#include "editor/editor_state.h"

#include <algorithm>

static EditorState startupEditorState() {
    EditorState state = {};
    state.cursorX = 160;
    state.cursorY = 100;
    return state;
}

EditorState editor = startupEditorState();

void resetEditorState() {
    editor = startupEditorState();
}

// True only on the frame a button appears after a frame with no buttons held at all, so holding
// any other button blocks it.
bool freshPress(MouseButtons button) {
    return (editor.mouseButtons & button) && editor.previousMouseButtons == 0;
}

namespace {

constexpr int32_t frameRate = 70;
constexpr int32_t maxTicksPerFrame = 5;

} // namespace

// Caps what one frame reports at 5 ticks, so a stall of 12 ticks still counts as 5.
int32_t waitFrame() {
    return std::min(waitFrameTicks(frameRate), maxTicksPerFrame);
}

ScanCode takeKey() {
    for (ScanCode code = 1; code <= 254; code++) {
        // Shift keys are skipped and never cleared, so they stay held as modifiers.
        if (code == keyLeftShift || code == keyRightShift) continue;
        if (input.keyState[code]) {
            input.keyState[code] = 0;
            return code;
        }
    }
    return 0;
}

ScanCode takeCtrlKey(bool* withShift) {
    for (ScanCode code = 1; code <= 254; code++) {
        if (!input.ctrlKeyState[code]) continue;
        *withShift = input.ctrlKeyState[code] == ctrlShiftPressed;
        input.ctrlKeyState[code] = 0;
        return code;
    }
    *withShift = false;
    return 0;
}

void pollMouse() {
    // Copied before the new read so freshPress can see last frame's buttons.
    editor.previousMouseButtons = editor.mouseButtons;
    if (input.appActive) {
        editor.mouseButtons = readMouseButtons();
        readMouseMotion(&editor.mouseDX, &editor.mouseDY);
    } else {
        // An inactive application reads as no buttons and no motion.
        editor.mouseButtons = 0;
        editor.mouseDX = 0;
        editor.mouseDY = 0;
    }
}
