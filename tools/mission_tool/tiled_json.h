#pragma once
// Tiled's JSON map format (".tmj", ".json") and its JSON tilesets (".tsj"): a reader and a writer over
// the one map model, as tiled_tmx.h has for TMX. The readers take any text and refuse what they cannot
// take with the member named, never throwing.
#include "tools/mission_tool/tiled_held.h"
#include "tools/mission_tool/tiled_map.h"

#include <cstdio>
#include <string>

// Reads a map from the file as it streams, counting what it takes in held and holding no more than
// tiled_file_limits.h allows. External tilesets stay as their first gid and source.
bool readJsonMap(std::FILE* file, TiledHeld* held, TiledMap* map, std::string* error);
// Reads a JSON tileset file into a tileset, keeping its first gid and source.
bool readJsonTileset(std::FILE* file, TiledHeld* held, TiledTileset* tileset, std::string* error);
// The same over text in memory, each a holding of its own.
bool readJsonMap(const std::string& text, TiledMap* map, std::string* error);
bool readJsonTileset(const std::string& text, TiledTileset* tileset, std::string* error);

// The longest string (its characters as written), other token, or run of brackets, commas and spaces
// between two of them in the text, in bytes: the parse holds each whole.
size_t longestJsonToken(const std::string& text);

// The JSON text of a map.
std::string writeJsonMap(const TiledMap& map);
