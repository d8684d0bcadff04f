#pragma once
// The game palette, its screen form at a brightness level, and its hand-over to the device.
#include <cstdint>

using Palette = int8_t[256][3];        // the palette file's bytes: 6-bit red, green, blue, taken as signed
using ScreenPalette = uint8_t[256][4]; // the palette at the current brightness: red, green, blue, flags
using ColourLookup = uint32_t[256];    // the device pixel of each palette index, read by the converters

struct PaletteState {
    Palette palette;
    ScreenPalette screenPalette;
    ColourLookup colourLookup;
};

extern PaletteState palette;

void resetPaletteState();

struct DataFileProblem;

// 1 when the file's first 768 bytes are taken (a longer file is taken too, with a warning on standard
// error naming its size); 0, with problem (when given) saying why, when it cannot be opened or is
// shorter.
int loadPalette(const char* path, DataFileProblem* problem = nullptr);
void setPaletteLevels(int32_t level, int32_t redOffset, int32_t greenOffset, int32_t blueOffset);
void applyPalette();
// The nearest-colour search over a system palette, its cursor carried between indices.
void nearestColourLookup(const uint8_t systemPalette[256][4], const uint8_t screen[256][4],
                         uint32_t lookup[256]);
