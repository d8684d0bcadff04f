/*
 * Resizes one layer's cell grid in place, keeping the cells that fit at their old column and row.
 * The old cells are first saved to the mission's work area, the layer buffer is then filled with
 * the selected block, and the kept rectangle is copied back row by row at the new row width.
 * Because the work area also holds the map editor's copy buffer, a successful resize ends by
 * emptying that buffer and clearing the mark.
 */
#include "layers/layer_geometry.h"

#include "editor/editor_state.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/tile_layer.h"

#include <algorithm>
#include <cstring>

bool resizeLayer(int32_t layerIndex, int32_t newXSize, int32_t newYSize) {
    if (layerIndex < 0 || layerIndex >= layerCount) return false;
    if (newXSize > layerSide || newYSize > layerSide) return false;
    if (newXSize < 0 || newYSize < 0) return false; // no grid has a negative side
    Layer& layer = mission.layers[layerIndex];
    // Both buffers must exist, since the old cells go through the work area and the new ones are
    // written to layer.cells.
    if (!layer.cells || !mission.workArea) return false;
    LayerHeader& header = layer.header;

    // Only a grid the buffer holds has cells to keep; an empty layer keeps none.
    int32_t oldXSize = layerEditable(header) ? header.xSize : 0;
    int32_t oldYSize = layerEditable(header) ? header.ySize : 0;
    // The old grid is saved before anything is written, because the new row width differs: copying
    // in place would overwrite old cells before they had moved.
    std::memcpy(mission.workArea, layer.cells, sizeof(uint16_t) * size_t(oldXSize) * size_t(oldYSize));

    uint16_t* cells = layer.cells;
    // The whole new grid gets the selected block first; the loop then overwrites only the kept
    // rectangle.
    std::fill(cells, cells + size_t(newXSize) * size_t(newYSize), uint16_t(layerEdit.selectedBlock));
    int32_t keptColumns = std::min(oldXSize, newXSize);
    int32_t keptRows = std::min(oldYSize, newYSize);
    // Example: 30 x 20 grown to 25 x 40 keeps 25 columns and 20 rows; old row y starts at y * 30
    // in the work area and lands at y * 25 in the layer, and rows 20 to 39 stay the selected
    // block.
    for (int32_t y = 0; y < keptRows; y++)
        std::memcpy(cells + size_t(y) * size_t(newXSize), mission.workArea + size_t(y) * size_t(oldXSize),
                    sizeof(uint16_t) * size_t(keptColumns));

    header.xSize = newXSize;
    header.ySize = newYSize;
    // A later T therefore cannot paste the old cells saved as scratch.
    dropMarkAndCopy(); // the work area held the copy
    return true;
}
