#include "objects/stairs_editor.h"

#include "layers/help_pages.h"

StairsEditorState stairsEditor = {-1};

void resetStairsEditor() {
    stairsEditor = {-1};
}

void editStairs() {
    // attaches later
    offerHelpPage(stairsEditorMode);
}

void drawStairsOverlay() {
    // attaches later
}
