#include "shell/editor_state.h"

EditorState editor = {.cursorX = 160, .cursorY = 100};

void resetEditorState() {
    editor = EditorState{.cursorX = 160, .cursorY = 100};
}
