#pragma once
// The editor's one pseudo-random generator (xorshift32), which makes the closet equipment pictures
// flicker. Its state is reset to a fixed seed, so a run's sequence of bits is repeatable.
#include <cstdint>

struct RandomBits {
    uint32_t state = 0x9E3779B9u; // the fixed seed; never 0: xorshift would stay at 0 for good
};

extern RandomBits randomBits;

// Start-up value: the fixed seed.
void resetRandomBits();

// The next pseudo-random bit, 0 or 1.
uint32_t randomBit();
