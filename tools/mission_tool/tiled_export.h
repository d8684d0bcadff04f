#pragma once
// A mission as a Tiled map: its four layers as tile layers of the blocks tileset, every object list as
// an object layer at the objects' cells, and everything else as properties (tiled_mission_layout.h
// names them).
#include "mission/mission.h"
#include "tools/mission_tool/tiled_map.h"

#include <string>

struct BlockSheet;
struct ActorSheet;

// The map and its two tilesets, whose files the map names (NAME-blocks.tsx, NAME-actors.tsx, with the
// pictures NAME-blocks.png and NAME-actors.png).
struct TiledMissionMap {
    TiledMap map;
    TiledTileset blocks, actors;
};

// The file names of the tilesets and their pictures for a map called name.
std::string tiledBlocksTilesetFile(const std::string& name);
std::string tiledBlocksImageFile(const std::string& name);
std::string tiledActorsTilesetFile(const std::string& name);
std::string tiledActorsImageFile(const std::string& name);

// Builds the map of m, with the sheets of its block set and of the actors drawn already. hasBlockInfo
// is false when the mission has no ".inf". False, naming the record, for what a Tiled map cannot carry
// exactly (blocks not 16 x 16, a position Tiled would round, an actor type outside the table, crossed
// server room corners); colourZero is the palette's colour 0, the map's background.
bool tiledMapOfMission(const Mission& m, bool hasBlockInfo, const std::string& name, const BlockSheet& blocks,
                       const ActorSheet& actors, const std::string& colourZero, TiledMissionMap* out,
                       std::string* error);
