#pragma once
// A mission at the edges of the editor's capacities, for the soak to load: the largest layers, an
// exact actor list with a few slots left, more random locations than the editor can reach, the stairs
// list one short of full, every closet and every lift in use, and texts of full lines.
#include <string>

// Writes missions/NAME.map and .mis with the editor's own writers, and NAME.blk and NAME.inf as copies
// of the demo's; the same every time. False when a file could not be written.
bool writeFullMission(const std::string& folder, const std::string& name);
