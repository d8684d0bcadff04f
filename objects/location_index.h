#pragma once
// What the random actor overlay needs from the 32768 location slots in every frame, kept from the
// frames before: the count of each type, and the slots in use grouped by map row. The index is made
// anew only when the mission's count of writes to the slots (randomLocationWrites) has moved since it was
// made, so a frame whose list is unchanged costs no pass over the slots, and finds the slots in view among
// the rows in view.
#include "mission/actor_types.h"
#include "mission/mission.h"
#include "objects/location_walk.h"
#include "render/tile_layer.h"

#include <cstdint>

// Rows 0 to 519 have a group each; the last group holds the slots on any other row.
constexpr int32_t locationIndexGroups = layerSide + 1;

struct RandomLocationIndex {
    bool known = false;        // tally, groupStart and bySlotRow were made from the slots
    uint64_t madeAtWrites = 0; // the count of writes to the slots when they were made
    LocationTally tally = {};
    // Group g is bySlotRow[groupStart[g] .. groupStart[g + 1]).
    int32_t groupStart[locationIndexGroups + 1] = {};
    int32_t bySlotRow[randomLocationCapacity] = {};    // the slots in use, by group, in slot order within one
    uint64_t inView[randomLocationCapacity / 64] = {}; // scratch: the slots in view of one frame
};

extern RandomLocationIndex randomLocationIndex;

// Start-up value: nothing kept; the first frame makes the index.
void resetRandomLocationIndex();

// Brings the index up to date with the 32768 slots, whose writes number `writes`, visits the slots in
// use whose cell is in the window, in slot order, and gives the count by type: what
// walkRandomLocations over all slots gives.
const LocationTally& indexRandomLocations(const RandomLocation* slots, uint64_t writes,
                                          const ObjectCellWindow& window, VisitLocation visit, void* context);
