#pragma once
// What the Tiled tests share: the largest mission the editor holds with every list full of random
// records, the files of a mission as one text to compare, and qarn-mission's Tiled commands run
// in-process.
#include "tests/tools/mission_tool_fixture.h"

#include <cstdint>
#include <string>

// Writes missions/NAME (".map", ".inf", ".mis" and the demo's ".blk") after the demo: both editable
// layers and layer 3 of side x side random cells (numbers above the block count too, unless
// aboveCount is false), every block's
// flags, parameters and texts at random (every byte a text can hold), and every list filled to its
// capacity with random records in range. Needs the demo in missions/.
void writeFullMission(const std::string& name, uint32_t seed, int32_t side = layerSide,
                      bool aboveCount = true);

// The ".map", ".inf" and ".mis" of a mission, one after another ("" for a missing one).
std::string missionBytes(const std::string& base);

CommandResult exportTiled(const std::string& base, const std::string& output);
CommandResult importTiled(const std::string& file, const std::string& base, bool blocks = false);
