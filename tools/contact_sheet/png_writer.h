#pragma once
// Palette pictures written as PNG files through libpng, in the colours of a palette file.
#include <cstdint>

// Reads a palette file (256 colours of 6-bit red, green, blue) as the editor shows it: each level
// widened to 8 bits, entry 0 black and entry 255 white whatever the file says. Returns false with the
// reason on standard error.
bool readPaletteFile(const char* path, uint8_t colours[256][3]);

// Writes width x height palette indices (rows contiguous) as an indexed PNG, each pixel repeated
// scale x scale times. palette holds 256 colours of 8-bit red, green, blue. Returns false with the
// reason on standard error.
bool writeIndexedPng(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     const uint8_t palette[256][3], uint32_t scale);
