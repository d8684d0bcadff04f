#pragma once
// The cell under the pointer that every map-based mode works on: current layer, visible layers,
// cursor cell, selected block, and the screen position of a cell of the current layer.
#include "render/tile_layer.h"

#include <cstdint>

struct LayerEditState {
    int32_t currentLayer = 0; // 0 or 1: the layer modes 0 and 1 edit, whose geometry gives the cursor cell
    uint8_t layerVisible[4] = {1, 1, 0, 0};
    int32_t cursorCellX = 0, cursorCellY = 0; // the cell of the current layer under the pointer
    int32_t selectedBlock = 0;                // 0 to blockCount: what painting, filling and new cells use
};

extern LayerEditState layerEdit;

// Start-up values: layer 0 current, layers 0 and 1 visible, block 0.
void resetLayerEditState();

// Recomputes the cursor cell from the pointer and the view, scaled by the current layer's divisors
// and reduced modulo its size when the layer is not empty. Run every frame before the mode's handler.
void cursorCell();

// The screen position of the top-left corner of cell (cellX, cellY) of the current layer.
void cellScreenPosition(int32_t cellX, int32_t cellY, int32_t* screenX, int32_t* screenY);

// True when the layer has cells to edit: both sizes above 0 and no larger than its buffer holds.
bool layerEditable(const LayerHeader& header);
