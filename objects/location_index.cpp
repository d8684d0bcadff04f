#include "objects/location_index.h"

#include "objects/object_screen.h"

#include <bit>
#include <cstring>

RandomLocationIndex randomLocationIndex;

void resetRandomLocationIndex() {
    randomLocationIndex = {};
}

namespace {

bool inUse(const RandomLocation& location) {
    return location.type != 0 && location.x != 0 && location.y != 0;
}

int32_t groupOf(int32_t row) {
    return row >= 0 && row < layerSide ? row : layerSide;
}

void noVisit(int32_t, void*) {}

// Counts the slots and sorts the slots in use by group, slot order kept.
void makeIndex(const RandomLocation* slots, uint64_t writes) {
    RandomLocationIndex& index = randomLocationIndex;
    walkRandomLocations(slots, randomLocationCapacity, objectCellWindow(), &index.tally, noVisit, nullptr);
    int32_t* start = index.groupStart;
    std::memset(start, 0, sizeof index.groupStart);
    for (int32_t i = 0; i < randomLocationCapacity; i++)
        if (inUse(slots[i])) start[groupOf(slots[i].y) + 1]++;
    for (int32_t g = 0; g < locationIndexGroups; g++) start[g + 1] += start[g];
    int32_t next[locationIndexGroups];
    std::memcpy(next, start, sizeof next);
    for (int32_t i = 0; i < randomLocationCapacity; i++)
        if (inUse(slots[i])) index.bySlotRow[next[groupOf(slots[i].y)]++] = i;
    index.madeAtWrites = writes;
    index.known = true;
}

// Marks the slots of group g whose cell is in the window.
void markInView(const RandomLocation* slots, int32_t g, const ObjectCellWindow& window) {
    RandomLocationIndex& index = randomLocationIndex;
    for (int32_t k = index.groupStart[g]; k < index.groupStart[g + 1]; k++) {
        const int32_t slot = index.bySlotRow[k];
        const RandomLocation& location = slots[slot];
        if (cellInWindow(window, location.x, location.y))
            index.inView[slot >> 6] |= uint64_t(1) << (slot & 63);
    }
}

} // namespace

const LocationTally& indexRandomLocations(const RandomLocation* slots, uint64_t writes,
                                          const ObjectCellWindow& window, VisitLocation visit,
                                          void* context) {
    RandomLocationIndex& index = randomLocationIndex;
    if (!index.known || index.madeAtWrites != writes) makeIndex(slots, writes);

    // The groups of the rows in view, and the group of the other rows; marked in a bit set first, so
    // the slots are visited in slot order whichever rows they lie on.
    std::memset(index.inView, 0, sizeof index.inView);
    const int64_t firstRow = window.firstY > 0 ? window.firstY : 0;
    const int64_t endRow =
        window.firstY + int64_t(window.rows) < layerSide ? window.firstY + int64_t(window.rows) : layerSide;
    for (int64_t row = firstRow; row < endRow; row++) markInView(slots, int32_t(row), window);
    markInView(slots, layerSide, window);
    for (int32_t word = 0; word < randomLocationCapacity / 64; word++)
        for (uint64_t bits = index.inView[word]; bits != 0; bits &= bits - 1)
            visit(word * 64 + std::countr_zero(bits), context);
    return index.tally;
}
