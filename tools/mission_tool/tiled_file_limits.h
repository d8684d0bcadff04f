#pragma once
// What import-tiled reads at most: twice the largest file export-tiled writes (room for a map that Tiled
// lays out more loosely), so that a larger file, which is no map of ours, is refused before it is read.
#include <cstdint>

struct TiledExportSizes {
    uint64_t tmxMap = 0, jsonMap = 0; // the map file, as TMX and as JSON
    uint64_t tileset = 0;             // the larger tileset file (the blocks', at 65535 blocks)
};

// The files of the widest mission export-tiled takes: four layers of 520 x 520 cells of 65535, every
// list full, 65535 blocks with every flag in every quarter, every number at its widest (positions at the
// farthest cell Tiled writes exactly) and every name and text line at its longest in the characters each
// format writes longest. Counted from the exports of a few small widest missions and the exact length
// each further cell, record and block adds.
TiledExportSizes largestTiledExport();

// Twice the larger of the two map files, and twice the tileset file; computed once.
uint64_t tiledMapFileLimit();
uint64_t tiledTilesetFileLimit();
