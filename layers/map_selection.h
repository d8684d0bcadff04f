#pragma once
// The map editor's marked area and copy buffer. The copy buffer is the mission's WorkArea, which a
// resize also uses as scratch space, so the layer geometry must be able to empty it: the record lives
// here, below both the map editor and the geometry, instead of inside the map editor.
#include <cstdint>

enum MarkState : int32_t {
    markNone = 0,
    markFirstCorner = 1,
    markArea = 2, // x1 <= x2 and y1 <= y2, both corners inside the current layer
};

struct MapSelection {
    MarkState markState = markNone;
    int32_t x1 = 0, y1 = 0;                // first corner, cells of the current layer
    int32_t x2 = 0, y2 = 0;                // second corner
    int32_t copyWidth = 0, copyHeight = 0; // the copied area, row by row in the WorkArea
    bool copyBufferFull = false;
};

extern MapSelection mapSelection;

// Start-up values: nothing marked, nothing copied.
void resetMapSelection();

// Clears the mark and empties the copy buffer, as leaving the layer options page and every resize do.
void dropMarkAndCopy();
