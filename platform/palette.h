#pragma once
// The game palette, its screen form at a brightness level, and its hand-over to the device.
#include <cstdint>

struct PaletteState {
    int8_t palette[256][3];        // the Palette: file bytes, 6-bit, taken as signed
    uint8_t screenPalette[256][4]; // the ScreenPalette: red, green, blue, flags
    uint32_t colourLookup[256];    // the ColourLookup read by the converters
};

extern PaletteState palette;

void resetPaletteState();

int loadPalette(const char* path);
void setPaletteLevels(int32_t level, int32_t redOffset, int32_t greenOffset, int32_t blueOffset);
void applyPalette();
// The nearest-colour search over a system palette, its cursor carried between indices.
void nearestColourLookup(const uint8_t systemPalette[256][4], const uint8_t screen[256][4], uint32_t lookup[256]);
