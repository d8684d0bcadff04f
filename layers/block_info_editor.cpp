#include "layers/block_info_editor.h"

#include "layers/help_pages.h"

void blockInfoEditorFrame() {
    // attaches later
    offerHelpPage(blockInfoEditorMode);
}

void drawBlockInfoOverlay() {
    // attaches later
}
