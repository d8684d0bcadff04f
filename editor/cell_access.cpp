#include "editor/cell_access.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "render/tile_layer.h"

LayerEditState layerEdit;

void resetLayerEditState() {
    layerEdit = {};
}

namespace {

constexpr int32_t cellSize = 16; // the editor counts in 16 x 16 cells, whatever the block set's size

const LayerHeader& currentHeader() {
    return mission.layers[layerEdit.currentLayer].header;
}

} // namespace

void cursorCell() {
    const LayerHeader& header = currentHeader();
    // In 64 bits: the scaled offset may be as large as the 32-bit range.
    int64_t x = (int64_t(editor.cursorX) + scaledViewOffset(editor.viewX, header.xDivisor)) / cellSize;
    int64_t y = (int64_t(editor.cursorY) + scaledViewOffset(editor.viewY, header.yDivisor)) / cellSize;
    if (header.xSize != 0) x %= header.xSize;
    if (header.ySize != 0) y %= header.ySize;
    layerEdit.cursorCellX = int32_t(x);
    layerEdit.cursorCellY = int32_t(y);
}

void cellScreenPosition(int32_t cellX, int32_t cellY, int32_t* screenX, int32_t* screenY) {
    const LayerHeader& header = currentHeader();
    // Wraps like the 32-bit arithmetic it was written for instead of overflowing.
    *screenX =
        int32_t(uint32_t(cellX) * cellSize - uint32_t(scaledViewOffset(editor.viewX, header.xDivisor)));
    *screenY =
        int32_t(uint32_t(cellY) * cellSize - uint32_t(scaledViewOffset(editor.viewY, header.yDivisor)));
}

bool layerEditable(const LayerHeader& header) {
    return header.xSize > 0 && header.ySize > 0 && header.xSize <= layerSide && header.ySize <= layerSide;
}
