#pragma once
// Random but realistic input for a long run of the editor on the simulated host, chosen between two
// passes of the main loop from what the editor shows: mostly the keys of the mode it is in, typed
// characters where a name or text takes them, the mouse moved in strokes with buttons held for several
// passes, and now and then a modal page (help, name prompt, layer options) opened and worked through
// to its end with Enter or Esc, so loads and saves really happen. The same seed gives the same input.
#include <cstdint>
#include <string>
#include <vector>

struct SoakInputCounts {
    int64_t keys, characters, presses, strokes;
    int64_t helpPages, optionPages, loads, saves, cancelledPrompts;
    int64_t undos, redos;
};

// Starts a run of about `passes` passes: the generator seeded, nothing held or pending. The names are the
// missions a prompt may be given besides a few made up (the demo, one with only a block set, ones the
// run saves itself).
void startSoakInput(uint32_t seed, int64_t passes, const std::vector<std::string>& missionNames);

// Queues on the simulated host what the user does before the next pass. Called after every pass; while
// a modal page planned earlier is still being worked through it queues nothing.
void queueNextInput();

// What the run has done so far, for the report at its end.
const SoakInputCounts& soakInputCounts();
