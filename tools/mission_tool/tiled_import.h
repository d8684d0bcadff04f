#pragma once
// A Tiled map, as Tiled writes it back, to a mission: the reverse of tiled_export.h. Everything it
// cannot map is refused with the element named (layer, object id and name, property), and nothing
// beyond the editor's capacities is taken.
#include "mission/mission.h"
#include "tools/mission_tool/tiled_map.h"

#include <cstdio>
#include <string>
#include <vector>

// Opens the map file (tileset false) or the file a tileset names (TSX or JSON), its path relative to the
// map's folder, to be read and closed by the caller; null with the reason ("cannot read PATH") when it
// cannot be read or is not taken.
using TiledFileOpener = std::FILE* (*)(const std::string& path, bool tileset, std::string* error);

// Reads a map file (TMX, or the JSON map format for ".tmj" and ".json") with its external tilesets, each
// file as it streams. An external tileset's picture is then named relative to the map's folder. False
// with the reason.
bool readTiledMapFile(const std::string& path, TiledFileOpener open, TiledMap* map, std::string* error);

struct TiledImportReport {
    bool hasBlockInfo = false;      // the mission has a ".inf" (the blocks tileset says)
    std::string blocksImage;        // the blocks tileset's picture, relative to the map's folder
    std::vector<std::string> notes; // what was taken although it looked odd
};

// Fills m (a record from newToolMission) from the map. blockCount is the block count in force (from
// --blocks), or -1 to take the blocks tileset's own. False, naming the element, for what cannot be
// mapped; m is then unfinished.
bool missionOfTiledMap(const TiledMap& map, int32_t blockCount, Mission& m, TiledImportReport* report,
                       std::string* error);
