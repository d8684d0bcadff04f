#pragma once
// A tile layer: its header (as the map file stores it) and its cells of block numbers. The mission
// holds four of them; the drawing code draws whichever one it is given.
#include <cstdint>

constexpr int32_t layerSide = 520;                       // the most columns or rows a layer can have
constexpr int32_t layerCapacity = layerSide * layerSide; // cells per layer buffer

struct LayerHeader {
    int32_t xSize;   // columns; 0 means the layer is absent
    int32_t ySize;   // rows; 0 means the layer is absent
    int8_t xDivisor; // the view's x is divided by this to scroll the layer; 0 pins it to the screen
    int8_t yDivisor;
    uint8_t xWrap; // nonzero: the layer repeats horizontally (the view is not held at its edge)
    uint8_t yWrap;
};

struct Layer {
    LayerHeader header;
    uint16_t* cells; // layerCapacity cells, row by row with stride xSize
};

// The pixel offset by which a layer scrolls: view / divisor truncated, 0 for divisor 0, never negative.
int32_t scaledViewOffset(int32_t view, int32_t divisor);

// Draws columns x rows blocks of the layer, scrolled by the view origin with the layer's divisors,
// the window's top-left corner at (screenX, screenY). A layer with a size it cannot hold draws nothing.
void drawLayer(const Layer& layer, int32_t viewX, int32_t viewY, int32_t screenX, int32_t screenY,
               int32_t columns, int32_t rows);
