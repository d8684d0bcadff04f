#pragma once
// What import-tiled reads at most: twice the largest file export-tiled writes (room for a map that Tiled
// lays out more loosely), so that a larger file, which is no map of ours, is refused before it is read.
#include <cstdint>
#include <cstdio>
#include <string>

struct TiledExportSizes {
    uint64_t tmxMap = 0, jsonMap = 0; // the map file, as TMX and as JSON
    uint64_t tileset = 0;             // the larger tileset file (the blocks', at 65535 blocks)
    // What reading them holds: the records of the map and of its two tilesets (tiledModelBytes), the
    // longest name, value or text of any record, the longest TMX tag and the longest JSON string or run
    // of brackets (longestJsonToken).
    uint64_t model = 0;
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

// What the readers hold at most, so that a file under its size limit made of the cheapest items costs no
// more than a real one. The records of one import (a map and every tileset it names): those of the
// largest export (tiledModelBytes), and an eighth more for the room the lists being read keep spare and
// the lookups of the records being read; Tiled writes no more records of a mission than we do. Twice the
// longest text of any record, twice the longest TMX tag (a start tag with its attributes, a comment),
// and the longer of twice the longest JSON string or run of brackets and a layer's cells in base64, as
// Tiled may write them.
uint64_t tiledHeldLimit();
uint64_t tiledTextLimit();
uint64_t tiledTmxMarkupLimit();
uint64_t tiledJsonTokenLimit();

// Opens a map file (tileset false) or a tileset file to be streamed, refusing one larger than its limit
// unread; null with the reason otherwise ("cannot read PATH", "PATH is larger than ..."). A
// TiledFileOpener (tiled_import.h).
std::FILE* openTiledFileWithinLimit(const std::string& path, bool tileset, std::string* error);
