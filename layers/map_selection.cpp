/*
 * The shared marked area and copy buffer, and both ways to clear them.
 */
#include "layers/map_selection.h"

MapSelection mapSelection;

void resetMapSelection() {
    mapSelection = {};
}

void dropMarkAndCopy() {
    mapSelection.markState = markNone;
    mapSelection.copyBufferFull = false;
}
