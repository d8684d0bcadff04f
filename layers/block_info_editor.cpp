#include "layers/block_info_editor.h"

void blockInfoEditorFrame() {
    // attaches later
}

void drawBlockInfoOverlay() {
    // attaches later
}
