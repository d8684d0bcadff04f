/*
 * Steps the shared xorshift32 state by shifts 13, 17 and 5, and yields its top bit.
 */
#include "objects/random_bits.h"

RandomBits randomBits;

void resetRandomBits() {
    randomBits = {};
}

uint32_t randomBit() {
    uint32_t x = randomBits.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomBits.state = x;
    return x >> 31;
}
