#include "layers/layer_geometry.h"

#include "layers/editor_state.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/tile_layer.h"

#include <algorithm>
#include <cstring>

static LayerEditState startupLayerEditState() {
    LayerEditState state = {};
    state.layerVisible[0] = 1;
    state.layerVisible[1] = 1;
    return state;
}

LayerEditState layerEdit = startupLayerEditState();

void resetLayerEditState() {
    layerEdit = startupLayerEditState();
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

bool resizeLayer(int32_t layerIndex, int32_t newXSize, int32_t newYSize) {
    if (layerIndex < 0 || layerIndex >= layerCount) return false;
    if (newXSize > layerSide || newYSize > layerSide) return false;
    if (newXSize < 0 || newYSize < 0) return false; // no grid has a negative side
    Layer& layer = mission.layers[layerIndex];
    if (!layer.cells || !mission.workArea) return false;
    LayerHeader& header = layer.header;

    // Only a grid the buffer holds has cells to keep; an empty layer keeps none.
    int32_t oldXSize = layerEditable(header) ? header.xSize : 0;
    int32_t oldYSize = layerEditable(header) ? header.ySize : 0;
    std::memcpy(mission.workArea, layer.cells, sizeof(uint16_t) * size_t(oldXSize) * size_t(oldYSize));

    uint16_t* cells = layer.cells;
    std::fill(cells, cells + size_t(newXSize) * size_t(newYSize), uint16_t(layerEdit.selectedBlock));
    int32_t keptColumns = std::min(oldXSize, newXSize);
    int32_t keptRows = std::min(oldYSize, newYSize);
    for (int32_t y = 0; y < keptRows; y++)
        std::memcpy(cells + size_t(y) * size_t(newXSize), mission.workArea + size_t(y) * size_t(oldXSize),
                    sizeof(uint16_t) * size_t(keptColumns));

    header.xSize = newXSize;
    header.ySize = newYSize;
    dropMarkAndCopy(); // the work area held the copy
    return true;
}
