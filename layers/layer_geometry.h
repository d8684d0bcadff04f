#pragma once
// The geometry shared by the map modes: current layer, visible layers, cursor cell, selected block.
#include <cstdint>

struct LayerEditState {
    int32_t currentLayer; // 0 or 1
    uint8_t layerVisible[4];
    int32_t cursorCellX, cursorCellY;
    int32_t selectedBlock;
};

extern LayerEditState layerEdit;

void resetLayerEditState();

void cursorCell();
void drawLayerStatus();
