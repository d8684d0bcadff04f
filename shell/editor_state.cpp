/*
 * Keeps the shared interface state; start-up and reset both zero it and put the pointer at 160,
 * 100.
 */
#include "shell/editor_state.h"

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
