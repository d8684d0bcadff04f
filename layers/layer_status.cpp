// The status lines that the map modes share at the bottom (and, in modes 0 and 1, the top) of the screen.
#include "layers/editor_state.h"
#include "layers/layer_geometry.h"
#include "mission/mission.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

void drawLayerStatus() {
    char text[24];
    // The selected block and its number are shown only in modes 0 and 1.
    if (editor.mode == mapEditorMode || editor.mode == blockInfoEditorMode) {
        drawBlock(8, 8, uint32_t(layerEdit.selectedBlock));
        std::snprintf(text, sizeof text, "%04d", layerEdit.selectedBlock);
        printText(32, 8, fontSlot, text);
    }
    std::snprintf(text, sizeof text, "X:%04d", layerEdit.cursorCellX);
    printText(8, 170, fontSlot, text);
    std::snprintf(text, sizeof text, "Y:%04d", layerEdit.cursorCellY);
    printText(8, 180, fontSlot, text);
    if (editor.scrollLock) printText(240, 8, fontSlot, "SCRLOCK");
    // Layers count from 1 on screen.
    std::snprintf(text, sizeof text, "L:%1d", layerEdit.currentLayer + 1);
    printText(64, 170, fontSlot, text);

    // Each visible layer overwrites the next dot with its number counted from 1, so layers 0 and 2
    // visible give "V:13".
    char visible[] = "V:....";
    int32_t end = 2;
    for (int32_t layer = 0; layer < layerCount; layer++)
        if (layerEdit.layerVisible[layer]) visible[end++] = char('1' + layer);
    // The terminator cuts off the dots that were not overwritten; with no layer visible the text
    // is "V:".
    visible[end] = 0;
    printText(64, 180, fontSlot, visible);
}
