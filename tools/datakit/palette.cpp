/*
 * Fills the 256-entry palette as 768 bytes of 6-bit red, green, blue triples. Named single colours
 * go at indices 0 to 15 and at 255, and straight ramps between a dark and a light end fill the
 * blocks from 16 to 254. The block sizes passed here must match what colour::shade clamps to.
 */
#include "tools/datakit/palette_indices.h"

#include <cstring>

namespace {

struct Rgb {
    // Channels are stored exactly as given, with no clamping, so each value must stay within
    // 0..63.
    int r, g, b; // 0..63
};

void put(uint8_t bytes[768], int index, Rgb c) {
    bytes[index * 3 + 0] = uint8_t(c.r);
    bytes[index * 3 + 1] = uint8_t(c.g);
    bytes[index * 3 + 2] = uint8_t(c.b);
}

// count shades from dark to light, straight in each channel, rounded to the nearest level.
void ramp(uint8_t bytes[768], int first, int count, Rgb dark, Rgb light) {
    for (int i = 0; i < count; i++) {
        // count must be at least 2, or den is zero.
        int den = count - 1;
        // Adding den / 2 rounds to the nearest level. For greys shade 1 the red is (5*14 + 60*1 +
        // 7) / 15 = 9, where the exact value is 8.67.
        Rgb c = {(dark.r * (den - i) + light.r * i + den / 2) / den,
                 (dark.g * (den - i) + light.g * i + den / 2) / den,
                 (dark.b * (den - i) + light.b * i + den / 2) / den};
        put(bytes, first + i, c);
    }
}

// Like ramp, but through a middle colour, for ramps that change hue (fire, hair).
void ramp3(uint8_t bytes[768], int first, int count, Rgb dark, Rgb middle, Rgb light) {
    // For count 8, half is 4. The first ramp fills shades 0..4 and ends in middle, and the second
    // fills 4..7 starting from it, so shade 4 is written twice with the same colour.
    int half = count / 2;
    ramp(bytes, first, half + 1, dark, middle);
    ramp(bytes, first + half, count - half, middle, light);
}

} // namespace

void buildPalette(uint8_t bytes[768]) {
    using namespace colour;
    // Zeroing first leaves black any index that no call below sets.
    std::memset(bytes, 0, 768);
    put(bytes, black, {0, 0, 0});
    put(bytes, nearBlack, {0, 0, 0});
    put(bytes, pureRed, {63, 0, 0});
    put(bytes, pureGreen, {0, 63, 0});
    put(bytes, pureBlue, {0, 0, 63});
    put(bytes, pureCyan, {0, 63, 63});
    put(bytes, pureYellow, {63, 63, 0});
    put(bytes, pureMagenta, {63, 0, 63});
    put(bytes, pureOrange, {63, 40, 0});
    put(bytes, outline, {4, 4, 6});
    put(bytes, paper, {60, 60, 56});
    put(bytes, textInk, {63, 62, 56});
    put(bytes, ledGreen, {16, 63, 16});
    put(bytes, ledRed, {63, 12, 8});
    put(bytes, ledAmber, {63, 48, 8});
    put(bytes, ledBlue, {20, 40, 63});

    // Counts follow colour::shade's limits: 16 for greys, 7 for lino at 248, and 8 for every other
    // ramp.
    ramp(bytes, greys, 16, {5, 5, 6}, {60, 60, 61});
    ramp(bytes, wallBeige, 8, {18, 15, 11}, {56, 52, 44});
    ramp(bytes, stone, 8, {20, 21, 23}, {50, 51, 52});
    ramp(bytes, carpetBlue, 8, {7, 9, 18}, {30, 36, 52});
    ramp(bytes, carpetGreen, 8, {8, 15, 11}, {30, 42, 34});
    ramp(bytes, wood, 8, {17, 9, 4}, {54, 40, 24});
    ramp(bytes, skinLight, 8, {30, 17, 11}, {63, 50, 40});
    ramp(bytes, skinDark, 8, {14, 8, 5}, {44, 30, 20});
    ramp3(bytes, hair, 8, {8, 5, 3}, {28, 18, 9}, {60, 52, 28});
    ramp(bytes, clothRed, 8, {20, 2, 3}, {63, 30, 28});
    ramp(bytes, clothBlue, 8, {4, 6, 20}, {28, 40, 63});
    ramp(bytes, clothGreen, 8, {3, 16, 5}, {30, 60, 26});
    ramp(bytes, clothOlive, 8, {14, 15, 6}, {46, 47, 28});
    ramp(bytes, clothPurple, 8, {13, 4, 20}, {50, 34, 60});
    ramp(bytes, clothOrange, 8, {28, 10, 0}, {63, 46, 18});
    ramp(bytes, yellow, 8, {34, 24, 0}, {63, 63, 30});
    ramp(bytes, metal, 8, {10, 12, 16}, {50, 54, 60});
    ramp(bytes, screenGlow, 8, {0, 12, 20}, {44, 63, 63});
    ramp(bytes, phosphor, 8, {0, 12, 2}, {36, 63, 36});
    ramp(bytes, warning, 8, {22, 0, 0}, {63, 24, 16});
    ramp3(bytes, fire, 8, {26, 3, 0}, {63, 32, 0}, {63, 63, 40});
    ramp(bytes, plant, 8, {3, 12, 3}, {34, 56, 20});
    ramp(bytes, blood, 8, {14, 0, 0}, {48, 4, 4});
    ramp(bytes, leather, 8, {12, 7, 3}, {48, 34, 20});
    ramp(bytes, amber, 8, {24, 12, 0}, {63, 52, 20});
    ramp(bytes, beigeCase, 8, {22, 21, 17}, {62, 60, 54});
    ramp(bytes, teal, 8, {0, 14, 14}, {28, 56, 52});
    ramp(bytes, pink, 8, {30, 10, 18}, {63, 44, 52});
    ramp(bytes, lino, 7, {22, 20, 17}, {50, 47, 42});
    // White goes last at 255, one past lino's last shade at 254.
    put(bytes, white, {63, 63, 63});
}
