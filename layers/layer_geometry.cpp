#include "layers/layer_geometry.h"

LayerEditState layerEdit = {.layerVisible = {1, 1, 0, 0}};

void resetLayerEditState() {
    layerEdit = LayerEditState{.layerVisible = {1, 1, 0, 0}};
}

void cursorCell() {
    // attaches later
}

void drawLayerStatus() {
    // attaches later
}
