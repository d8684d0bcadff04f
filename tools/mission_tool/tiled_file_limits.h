#pragma once
// What import-tiled reads at most: twice the largest file export-tiled writes (room for a map that Tiled
// lays out more loosely), so that a larger file, which is no map of ours, is refused before it is read.
#include <cstdint>
#include <cstdio>
#include <string>

struct TiledExportSizes {
    uint64_t tmxMap = 0, jsonMap = 0; // the map file, as TMX and as JSON
    uint64_t tileset = 0;             // the larger tileset file (the blocks', at 65535 blocks)
    // What reading them holds: the records of the map and of the larger tileset (tiledModelBytes), the
    // longest name, value or text of any record, the longest TMX tag and the longest JSON string.
    uint64_t mapModel = 0, tilesetModel = 0;
    uint64_t text = 0, tmxMarkup = 0, jsonToken = 0;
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

// What a reader holds at most, so that a file under its size limit made of the cheapest items costs no
// more than a real one: twice the records of the largest export (tiledModelBytes; a tile layer's cells
// aside), twice its longest text, twice its longest TMX tag (a start tag with its attributes, a comment)
// and the longer of twice its longest JSON string and a layer's cells in base64, as Tiled may write them.
uint64_t tiledModelLimit(bool tileset);
uint64_t tiledTextLimit();
uint64_t tiledTmxMarkupLimit();
uint64_t tiledJsonTokenLimit();

// Opens a map file (tileset false) or a tileset file to be streamed, refusing one larger than its limit
// unread; null with the reason otherwise ("cannot read PATH", "PATH is larger than ..."). A
// TiledFileOpener (tiled_import.h).
std::FILE* openTiledFileWithinLimit(const std::string& path, bool tileset, std::string* error);
