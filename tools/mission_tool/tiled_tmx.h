#pragma once
// The TMX form of a Tiled map (XML, through pugixml) and the TSX form of a tileset: a reader and a
// writer each over the one map model. The readers take any text and refuse what they cannot take
// with the element named; they never keep more than the model's limits.
#include "tools/mission_tool/tiled_map.h"

#include <string>

// Reads a map. External tilesets stay as their first gid and source, for readTsxTileset. The text is
// parsed where it lies (move a large one in).
bool readTmxMap(std::string text, TiledMap* map, std::string* error);
// Reads a TSX file into a tileset, keeping its first gid and source.
bool readTsxTileset(std::string text, TiledTileset* tileset, std::string* error);

// The TMX text of a map; its tileset entries with a source are written as references.
std::string writeTmxMap(const TiledMap& map);
// The TSX text of a tileset.
std::string writeTsxTileset(const TiledTileset& tileset);
