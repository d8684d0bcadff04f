#pragma once
// Tiled's JSON map format (".tmj", ".json") and its JSON tilesets (".tsj"): a reader and a writer over
// the one map model, as tiled_tmx.h has for TMX. The readers take any text and refuse what they cannot
// take with the member named, never throwing.
#include "tools/mission_tool/tiled_map.h"

#include <string>

// Reads a map. External tilesets stay as their first gid and source. The text is let go once parsed
// (move a large one in).
bool readJsonMap(std::string text, TiledMap* map, std::string* error);
// Reads a JSON tileset file into a tileset, keeping its first gid and source.
bool readJsonTileset(const std::string& text, TiledTileset* tileset, std::string* error);

// The JSON text of a map.
std::string writeJsonMap(const TiledMap& map);
