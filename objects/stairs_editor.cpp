#include "objects/stairs_editor.h"

StairsEditorState stairsEditor = {-1};

void resetStairsEditor() {
    stairsEditor = {-1};
}

void editStairs() {
    // attaches later
}

void drawStairsOverlay() {
    // attaches later
}
