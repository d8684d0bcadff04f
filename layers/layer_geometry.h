#pragma once
// What only the map modes do with the layers: resizing one.
#include "editor/cell_access.h"

#include <cstdint>

// Gives layer 0..3 the size newXSize x newYSize, keeping each old cell at its column and row and
// filling new cells with the selected block; the work area serves as scratch, so the map editor's
// copy buffer is emptied and its mark cleared. False, with nothing changed, for a size above 520 or
// below 0.
bool resizeLayer(int32_t layer, int32_t newXSize, int32_t newYSize);
