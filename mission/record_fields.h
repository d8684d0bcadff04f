#pragma once
// The fields of a layer's header and of the five list records, each named once: its JSON member (and Tiled
// property) name, the member it is, and the values the editors give it. Each table lists its record's fields
// in the order the mission file carries them, so the file's record layouts follow from the tables
// (mission/mission_file.h); the JSON form writes and reads by them and the checks take their ranges
// from them.
#include "mission/mission.h"

#include <cstddef>
#include <cstdint>

// One 32-bit integer of Record.
template <typename Record> struct IntegerField {
    const char* name;
    int32_t Record::*member;
    int32_t minimum, maximum; // inclusive: the values the editors give it
    // The mission in memory never holds a value outside minimum..maximum (the file reader keeps it
    // in), so the JSON form refuses one; for the other fields the range only says what the editors
    // give, and any value a file carries is kept.
    bool kept;
};

// A fixed run of elements of Record: the closet's name and equipment, the lift's floor positions.
template <typename Record, typename Element, size_t count> struct ArrayField {
    const char* name;
    Element (Record::*member)[count];
    int32_t minimum, maximum; // of each element, for a run of integers; 0 for the others
};

// The entry of fields for member, found when the program is built: for the code that speaks of one
// field (a check of a direction, a message naming a member).
template <typename Record, size_t count>
consteval const IntegerField<Record>& fieldOf(const IntegerField<Record> (&fields)[count],
                                              int32_t Record::*member) {
    size_t i = 0;
    while (i < count && fields[i].member != member) i++;
    return fields[i]; // past the end for a member the table lacks, which stops the build
}

namespace field_ranges {
constexpr int32_t actorType = 63;  // the last entry of the actor type table
constexpr int32_t any = INT32_MAX; // no upper limit
} // namespace field_ranges

// A layer's header, as the map file stores it: a layer's JSON members and its Tiled layer's
// properties, in file order; the range is what the field can hold (the sizes, what a layer can have).
struct LayerHeaderField {
    const char* name;
    int32_t minimum, maximum;
    int32_t (*value)(const LayerHeader& header);
    void (*store)(LayerHeader& header, int32_t value); // value within minimum..maximum
};
inline constexpr LayerHeaderField layerHeaderFields[] = {
    {"xSize", 0, layerSide, [](const LayerHeader& h) { return h.xSize; },
     [](LayerHeader& h, int32_t v) { h.xSize = v; }},
    {"ySize", 0, layerSide, [](const LayerHeader& h) { return h.ySize; },
     [](LayerHeader& h, int32_t v) { h.ySize = v; }},
    {"xDivisor", INT8_MIN, INT8_MAX, [](const LayerHeader& h) { return int32_t(h.xDivisor); },
     [](LayerHeader& h, int32_t v) { h.xDivisor = int8_t(v); }},
    {"yDivisor", INT8_MIN, INT8_MAX, [](const LayerHeader& h) { return int32_t(h.yDivisor); },
     [](LayerHeader& h, int32_t v) { h.yDivisor = int8_t(v); }},
    {"xWrap", 0, UINT8_MAX, [](const LayerHeader& h) { return int32_t(h.xWrap); },
     [](LayerHeader& h, int32_t v) { h.xWrap = uint8_t(v); }},
    {"yWrap", 0, UINT8_MAX, [](const LayerHeader& h) { return int32_t(h.yWrap); },
     [](LayerHeader& h, int32_t v) { h.yWrap = uint8_t(v); }},
};

// Each list goes by one name in the JSON form (and in Tiled): a member of "mission" holding its records.
inline constexpr const char exactActorListName[] = "exactActors";
inline constexpr const char randomLocationListName[] = "randomLocations";
inline constexpr const char stairsListName[] = "stairs";
inline constexpr const char closetListName[] = "closets";
inline constexpr const char liftListName[] = "lifts";

// The map header's names and the mission's texts go by these names too: members of "map" and
// "mission" in the JSON form, and map properties in Tiled.
inline constexpr const char blockFileNameMember[] = "blockFileName";
inline constexpr const char reservedNameMember[] = "reservedName";
inline constexpr const char briefingMember[] = "briefing";
inline constexpr const char victoryMember[] = "victory";

// Placed actors: a slot is in use while its type is not 0.
inline constexpr IntegerField<ExactActor> exactActorFields[] = {
    {"x", &ExactActor::x, 1, lastMapCell, false},
    {"y", &ExactActor::y, 1, lastMapCell, false},
    {"type", &ExactActor::type, 1, field_ranges::actorType, false},
    {"direction", &ExactActor::direction, 0, lastDirection, false},
};

// Candidate cells for what the game places at random. The file carries only x and y, in one group
// per type (randomLocationGroupTypes); the JSON form likewise, as [x, y] pairs under the group's type.
inline constexpr IntegerField<RandomLocation> randomLocationFields[] = {
    {"x", &RandomLocation::x, 1, lastMapCell, false},
    {"y", &RandomLocation::y, 1, lastMapCell, false},
    {"type", &RandomLocation::type, 1, field_ranges::actorType, false},
};
// The number of randomLocationFields the file carries for each location: x and y.
constexpr size_t randomLocationFieldsInFile = 2;
// The JSON member of a random location group that holds its [x, y] pairs.
inline constexpr const char randomLocationCellsName[] = "cells";

// A stairs slot is in use while its start is placed (startX and startY not 0); an end of 0 is not
// placed yet.
inline constexpr IntegerField<StairsRecord> stairsFields[] = {
    {"startX", &StairsRecord::startX, 1, lastMapCell, false},
    {"startY", &StairsRecord::startY, 1, lastMapCell, false},
    {"startDirection", &StairsRecord::startDirection, 0, lastDirection, false},
    {"endX", &StairsRecord::endX, 0, lastMapCell, false},
    {"endY", &StairsRecord::endY, 0, lastMapCell, false},
    {"endDirection", &StairsRecord::endDirection, 0, lastDirection, false},
};

// A closet: these three integers, then its name and its equipment. A slot is in use while x and y
// are both not 0.
inline constexpr IntegerField<NetworkCloset> closetFields[] = {
    {"x", &NetworkCloset::x, 1, lastMapCell, false},
    {"y", &NetworkCloset::y, 1, lastMapCell, false},
    {"animated", &NetworkCloset::animated, 0, 1, false}, // "NO" or "YES"
};
// At most closetNameBytes - 1 characters, NUL-terminated.
inline constexpr ArrayField<NetworkCloset, char, closetNameBytes> closetNameField = {
    "name", &NetworkCloset::name, 0, 0};
// One value per equipment slot: 0 empty, 1 to 5 a piece of equipment.
inline constexpr ArrayField<NetworkCloset, int32_t, closetEquipmentSlots> closetEquipmentField = {
    "equipment", &NetworkCloset::equipment, 0, 5};

// A lift: these five integers, then the (x, y) cell of each floor it serves, floorCount of them. A
// slot is in use while floorCount is not 0. Floors are numbered 0..9: floorCount + firstFloor never
// passes liftFloorSlots.
inline constexpr IntegerField<Lift> liftFields[] = {
    {"floorCount", &Lift::floorCount, 1, liftFloorSlots, true},
    {"speed", &Lift::speed, 0, field_ranges::any, false},
    {"startDelay", &Lift::startDelay, 0, field_ranges::any, false},
    {"firstFloor", &Lift::firstFloor, 0, liftFloorSlots - 1, true},
    {"reserved", &Lift::reserved, INT32_MIN, field_ranges::any, false}, // kept as the file has it
};
// Position k belongs to floor firstFloor + k; (0, 0) is a floor not placed yet.
inline constexpr ArrayField<Lift, LiftFloorPosition, liftFloorSlots> liftFloorPositionsField = {
    "floorPositions", &Lift::floorPositions, 0, 0};
