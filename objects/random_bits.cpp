#include "objects/random_bits.h"

namespace {

constexpr uint32_t seed = 0x9E3779B9u;

} // namespace

RandomBits randomBits = {seed};

void resetRandomBits() {
    randomBits = {seed};
}

uint32_t randomBit() {
    uint32_t x = randomBits.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomBits.state = x;
    return x >> 31;
}
