// The status lines that the map and object modes share at the bottom (and, where blocks are selected,
// the top) of the screen.
#include "editor/layer_status.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "mission/mission.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "render/text.h"

void drawLayerStatus(bool selectedBlockShown) {
    if (selectedBlockShown) {
        drawBlock(8, 8, uint32_t(layerEdit.selectedBlock));
        printNumber(32, 8, "%04d", layerEdit.selectedBlock);
    }
    printNumber(8, 170, "X:%04d", layerEdit.cursorCellX);
    printNumber(8, 180, "Y:%04d", layerEdit.cursorCellY);
    if (editor.scrollLock) printText(240, 8, fontSlot, "SCRLOCK");
    printNumber(64, 170, "L:%1d", layerEdit.currentLayer + 1);

    char visible[] = "V:....";
    int32_t end = 2;
    for (int32_t layer = 0; layer < layerCount; layer++)
        if (layerEdit.layerVisible[layer]) visible[end++] = char('1' + layer);
    visible[end] = 0;
    printText(64, 180, fontSlot, visible);
}
