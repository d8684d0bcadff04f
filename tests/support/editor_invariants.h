#pragma once
// What must hold of the mission and of every editor's state between two passes of the main loop,
// whatever the input was: every count within its capacity, every string ended inside its slot, every
// cell index inside its layer, every editor's state within its range. A pass may leave a few values
// that only the next pass brings back in range (the view that S, E or G moved, the cursor cell after a
// layer switch or resize); those are judged by the mode and key of the pass that just ran.
#include <string>
#include <vector>

// Each broken rule as one line naming the member and its value; empty when everything holds.
std::vector<std::string> invariantViolations();
