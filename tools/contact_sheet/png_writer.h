#pragma once
// Palette pictures written as PNG files through libpng.
#include <cstdint>

// Writes width x height palette indices (rows contiguous) as an indexed PNG, each pixel repeated
// scale x scale times. palette holds 256 colours of 8-bit red, green, blue. Returns false with the
// reason on standard error.
bool writeIndexedPng(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     const uint8_t palette[256][3], uint32_t scale);
