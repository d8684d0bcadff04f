#pragma once
// The walk the random actor overlay makes over all 32768 location slots every frame: a count of the
// counted locations by type, and the slots whose locations are to be drawn, in slot order. A slot
// is counted when both its coordinates are nonzero (type 0 lands in entry 0, which the overlay
// never reads) and drawn when it is in use (type, column and row nonzero) and its cell is in view.
#include "mission/actor_types.h"
#include "mission/mission.h"

#include <cstdint>

struct LocationTally {
    int32_t byType[actorTypeCount + 1]; // the last entry takes every slot that is not counted
};

// Called with each slot to draw, in increasing order.
using VisitLocation = void (*)(int32_t slot, void* context);

// The walk over slots [0, count): four slots at a time through vector registers where the machine
// has them and the window's cells fit their 32-bit lanes, else plainly.
void walkRandomLocations(const RandomLocation* slots, int32_t count, const ObjectCellWindow& window,
                         LocationTally* tally, VisitLocation visit, void* context);
// The same walk one slot at a time.
void walkRandomLocationsPlainly(const RandomLocation* slots, int32_t count, const ObjectCellWindow& window,
                                LocationTally* tally, VisitLocation visit, void* context);
