#pragma once
// The named colours of our palette (data/qarn.pal). Most colours come in ramps of eight shades,
// darkest first, so art code says "cloth blue, shade 5" instead of a bare number.
#include <cstdint>

namespace colour {

// Single colours at the bottom of the palette.
constexpr int black = 0;
constexpr int nearBlack = 1; // the editor alternates its clear colour between 0 and 1: keep it black
constexpr int pureRed = 2;
constexpr int pureGreen = 3;
constexpr int pureBlue = 4;
constexpr int pureCyan = 5;
constexpr int pureYellow = 6; // the one-pixel arrow of the crossbow is drawn in this colour
constexpr int pureMagenta = 7;
constexpr int pureOrange = 8;
constexpr int outline = 9;  // the dark edge around actors and markers
constexpr int paper = 10;   // off-white paper
constexpr int textInk = 11; // the font's ink: a bright, slightly warm white
constexpr int ledGreen = 12;
constexpr int ledRed = 13;
constexpr int ledAmber = 14;
constexpr int ledBlue = 15;
constexpr int white = 255;

// Ramps of eight shades, index 0 the darkest.
constexpr int greys = 16; // sixteen shades, 16 (darkest) to 31 (lightest)
constexpr int wallBeige = 32;
constexpr int stone = 40; // cool floor tiles
constexpr int carpetBlue = 48;
constexpr int carpetGreen = 56;
constexpr int wood = 64;
constexpr int skinLight = 72;
constexpr int skinDark = 80;
constexpr int hair = 88; // dark brown to blond
constexpr int clothRed = 96;
constexpr int clothBlue = 104;
constexpr int clothGreen = 112;
constexpr int clothOlive = 120;
constexpr int clothPurple = 128;
constexpr int clothOrange = 136;
constexpr int yellow = 144;
constexpr int metal = 152;      // blue-grey steel
constexpr int screenGlow = 160; // cyan monitor light
constexpr int phosphor = 168;   // green terminal light
constexpr int warning = 176;    // warning red
constexpr int fire = 184;       // dark red through orange to yellow
constexpr int plant = 192;
constexpr int blood = 200;
constexpr int leather = 208; // browns: cardboard, leather, shoes
constexpr int amber = 216;
constexpr int beigeCase = 224; // office machine plastic
constexpr int teal = 232;
constexpr int pink = 240;
constexpr int lino = 248; // warm grey linoleum, 248 to 254 (seven shades)

constexpr int rampSize = 8;

// Shade s (0 darkest) of a ramp, clamped to the ramp.
constexpr int shade(int ramp, int s) {
    int last = ramp == greys ? 15 : ramp == lino ? 6 : rampSize - 1;
    return ramp + (s < 0 ? 0 : s > last ? last : s);
}

} // namespace colour

// Fills the 768 bytes of 6-bit colours.
void buildPalette(uint8_t bytes[768]);
