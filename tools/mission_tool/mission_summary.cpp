/*
 * Works out the facts that several commands print about a loaded mission, reading it without
 * changing it. blockUseCounts tallies block numbers over the layers that layerPresent accepts, so
 * a layer with a zero or oversized side adds nothing. numberRanges folds ascending numbers into
 * runs, and countObjects counts only the records that the in-use tests accept in each list.
 */
#include "tools/mission_tool/mission_summary.h"

#include "mission/actor_types.h"
#include "mission/mission_file.h"

bool layerPresent(const LayerHeader& header) {
    return header.xSize > 0 && header.ySize > 0 && header.xSize <= layerSide && header.ySize <= layerSide;
}

std::vector<uint64_t> blockUseCounts(const Mission& m) {
    // One slot for each block number 0..blockCount, so a negative blockCount leaves only slot 0;
    // cells holding a number above blockCount are skipped, not counted.
    std::vector<uint64_t> counts(size_t(m.blockCount > 0 ? m.blockCount : 0) + 1, 0);
    for (const Layer& layer : m.layers) {
        if (!layerPresent(layer.header)) continue;
        const size_t cells = size_t(layer.header.xSize) * size_t(layer.header.ySize);
        for (size_t i = 0; i < cells; i++)
            if (layer.cells[i] < counts.size()) counts[layer.cells[i]]++;
    }
    return counts;
}

std::string numberRanges(const std::vector<int32_t>& numbers) {
    if (numbers.empty()) return "none";
    std::string text;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) j++;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        // A run of two is written as two numbers and a longer one with a dash: {1, 2, 5, 6, 7}
        // gives "1, 2" for i=0, j=1, then ", 5-7" for i=2, j=4.
        if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

ObjectCounts countObjects(const Mission& m) {
    ObjectCounts c = {};
    for (const ExactActor& a : m.exactActors) {
        if (!exactActorInUse(a)) continue;
        c.exactActors++;
        if (isComputerType(a.type)) c.computers++;
    }
    for (const RandomLocation& r : m.randomLocations) {
        if (!randomLocationInUse(r)) continue;
        c.randomLocations++;
        for (int32_t g = 0; g < randomLocationGroupCount; g++)
            if (randomLocationGroupTypes[g] == r.type) c.randomByGroup[g]++;
    }
    for (const StairsRecord& s : m.stairs) {
        if (!stairsInUse(s)) continue;
        c.stairs++;
        // A stair counts as incomplete when either end coordinate is zero.
        if (s.endX == 0 || s.endY == 0) c.incompleteStairs++;
    }
    for (const NetworkCloset& closet : m.closets) c.closets += closetInUse(closet);
    for (const Lift& lift : m.lifts) c.lifts += liftInUse(lift);
    return c;
}

const char* randomLocationName(int32_t type) {
    return type == 23 ? "ENEMY" : actorTypeName(type);
}
