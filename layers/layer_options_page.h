#pragma once
// The layer options page of the map editor: a modal page that changes the current layer's size.
#include "platform/input.h"

#include <cstdint>

constexpr int32_t layerOptionRows = 6; // sizes, divisors and wrap flags; only the sizes change here

struct LayerOptionsState {
    int32_t optionRow = 0; // 0 to 5, kept between openings
};

extern LayerOptionsState layerOptions;

// Start-up values: row 0.
void resetLayerOptions();

// Runs the page's own frames until Esc or Enter, which both apply the working sizes to the current
// layer (refused above 520) and then always clear the mark and empty the copy buffer.
void layerOptionsPage();

// One key of the page on the working sizes and the option row. The sizes step in tens with I, J, K, M
// and in ones with Left and Right on rows 0 and 1; through these a size is 0 or at least one screen
// (20 columns, 13 rows).
void applyLayerOptionKey(ScanCode key, int32_t* xSize, int32_t* ySize);

// Draws the page for the working sizes: the layer's sizes, divisors and wrap flags, and the row cursor.
void drawLayerOptionsPage(int32_t xSize, int32_t ySize);
