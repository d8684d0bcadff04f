#pragma once
// Facts about a loaded mission that several commands print: which blocks the layers use, how many
// objects of each kind there are, and number lists written as ranges.
#include "mission/mission.h"

#include <cstdint>
#include <string>
#include <vector>

// For each block number 0..blockCount: how many cells of the present layers hold it.
std::vector<uint64_t> blockUseCounts(const Mission& m);

// Numbers in ascending order written as "1, 3-5, 9"; "none" when there are none.
std::string numberRanges(const std::vector<int32_t>& numbers);

struct ObjectCounts {
    int32_t exactActors, computers;
    int32_t randomLocations;
    int32_t randomByGroup[12]; // in the file's group order
    int32_t stairs, incompleteStairs;
    int32_t closets, lifts;
};
ObjectCounts countObjects(const Mission& m);

// The name a random location type goes by in the editor ("ENEMY" for the pistolman).
const char* randomLocationName(int32_t type);

// The cell at (x, y) of a layer; the layer must hold it.
inline uint16_t layerCell(const Layer& layer, int32_t x, int32_t y) {
    return layer.cells[size_t(y) * size_t(layer.header.xSize) + size_t(x)];
}

// True when the layer has cells (both sizes within 1..520).
bool layerPresent(const LayerHeader& header);
