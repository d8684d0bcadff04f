#pragma once
// How a mission lies in a Tiled map: the names of its layers, tilesets and properties, the tile size
// and the actor tiles, shared by the export and the import so the two cannot disagree.
#include "mission/mission.h"
#include "mission/record_fields.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t tiledCellPixels = 16; // a map cell, and a tile of the blocks tileset
// Tiled writes a position with six significant digits: cells whose pixels stay below a million survive.
constexpr int32_t tiledCellLimit = 999999 / tiledCellPixels;

// The tile layers, bottom first, and the object layers over them.
inline constexpr const char* tiledTileLayerNames[layerCount] = {"layer 1", "layer 2", "layer 3", "layer 4"};
constexpr const char* tiledExactActorLayer = "exact actors";
constexpr const char* tiledRandomLocationLayer = "random locations";
constexpr const char* tiledStairsLayer = "stairs";
constexpr const char* tiledClosetLayer = "closets";
constexpr const char* tiledLiftGroup = "lifts"; // a group of object layers, one per lift
constexpr const char* tiledStartLayer = "player start";
constexpr const char* tiledServerRoomLayer = "server room";

// The blocks tileset: block n is gid n. Its own properties and each tile's.
constexpr uint32_t tiledBlocksFirstGid = 1;
constexpr const char* tiledBlockCountProperty = "block count";
constexpr const char* tiledBlockInfoFileProperty = "block info file"; // false: the mission has no ".inf"
constexpr const char* tiledBlockZeroPrefix = "block 0 ";              // entry 0, which no tile shows

// The property of a quarter of a block, row and column 0..3 ("quarter 1,2").
std::string tiledQuarterProperty(int32_t quarter);

// The flags of a quarter as their labels, highest bit first ("WALL OBST"); "" for none.
std::string blockFlagsText(uint8_t flags);
// The flags of a text of labels separated by spaces or commas, in any order and case; false for
// anything else.
bool blockFlagsOfText(const std::string& text, uint8_t* flags);

// The actors tileset follows every block number: one tile per actor type and direction index.
constexpr uint32_t tiledActorsFirstGid = 65536;
constexpr int32_t tiledActorDirections = 8;
constexpr int32_t tiledActorTiles = 64 * tiledActorDirections;
constexpr const char* tiledActorTypeProperty = fieldOf(exactActorFields, &ExactActor::type).name;
constexpr const char* tiledActorDirectionProperty = fieldOf(exactActorFields, &ExactActor::direction).name;

// The tile of an actor type 0..63 facing direction index 0..7.
constexpr int32_t tiledActorTile(int32_t type, int32_t directionIndex) {
    return type * tiledActorDirections + directionIndex;
}

// Texts and names as property values: each byte below 0x20 as U+2400 + byte (the control pictures)
// and each byte from 0x80 as U+0080..U+00FF, so every byte survives XML and a designer sees it.
std::string tiledTextOfBytes(const std::string& bytes);
// The bytes of such a text; false for a character that stands for no byte.
bool tiledBytesOfText(const std::string& text, std::string* bytes);

// A parameter carried as a map property: its name and its field in a parameter record. The player's
// start and the server room are objects, so they are not among them.
struct TiledParameterProperty {
    std::string name; // the editor's label, with the level's heading for per-level rows ("BOMBS HARD")
    int32_t* field;
};
// Every parameter carried as a map property, in the order of the parameter page; a value the page does
// not show goes by its JSON name.
std::vector<TiledParameterProperty> tiledParameterProperties(MissionParameters& parameters);

// The texts as map properties, each one multi-line property.
constexpr const char* tiledBriefingProperty = briefingMember;
constexpr const char* tiledVictoryTextProperty = victoryMember;
constexpr int32_t tiledTextLines = 10; // the lines a save writes
// The map header's names.
constexpr const char* tiledBlockFileNameProperty = blockFileNameMember;
constexpr const char* tiledReservedNameProperty = reservedNameMember;

// The fields of the records that an object's place or shape carries; the others are its properties
// (or, for a lift, its layer's), by their names in the field tables.
inline bool tiledStairsGeometry(int32_t StairsRecord::*member) {
    return member == &StairsRecord::startX || member == &StairsRecord::startY ||
           member == &StairsRecord::endX || member == &StairsRecord::endY;
}
inline bool tiledClosetGeometry(int32_t NetworkCloset::*member) {
    return member == &NetworkCloset::x || member == &NetworkCloset::y;
}
inline bool tiledLiftGeometry(int32_t Lift::*member) {
    return member == &Lift::floorCount; // the lift's points
}
// A lift's floor: a point with the floor's number as this property.
constexpr const char* tiledLiftFloorProperty = "floor";
// The property of equipment slot k (0..8): "equipment 1" to "equipment 9".
std::string tiledEquipmentProperty(int32_t k);
// The property of the player's start object: the start direction, by its name in the parameter table.
const char* tiledStartDirectionProperty();
