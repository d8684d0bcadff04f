#pragma once
// The TMX form of a Tiled map (XML: read through expat as it streams, written through pugixml) and the
// TSX form of a tileset: a reader and a writer each over the one map model. The readers take any text
// and refuse what they cannot take with the element named; they never keep more than the model's limits
// and tiled_file_limits.h's, whatever the file holds.
#include "tools/mission_tool/tiled_held.h"
#include "tools/mission_tool/tiled_map.h"

#include <cstdio>
#include <string>

// Reads a map from the file, chunk by chunk, counting what it takes in held. External tilesets stay as
// their first gid and source, for readTsxTileset.
bool readTmxMap(std::FILE* file, TiledHeld* held, TiledMap* map, std::string* error);
// Reads a TSX file into a tileset, keeping its first gid and source.
bool readTsxTileset(std::FILE* file, TiledHeld* held, TiledTileset* tileset, std::string* error);
// The same over text in memory, each a holding of its own.
bool readTmxMap(const std::string& text, TiledMap* map, std::string* error);
bool readTsxTileset(const std::string& text, TiledTileset* tileset, std::string* error);

// The longest tag, comment, declaration or processing instruction of the text, in bytes.
size_t longestTmxMarkup(const std::string& text);

// The TMX text of a map; its tileset entries with a source are written as references.
std::string writeTmxMap(const TiledMap& map);
// The TSX text of a tileset.
std::string writeTsxTileset(const TiledTileset& tileset);
