#include "layers/layer_geometry.h"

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

void cursorCell() {
    // attaches later
}

void drawLayerStatus() {
    // attaches later
}
