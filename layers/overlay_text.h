#pragma once
// Numbers the editors print on their overlays and pages: a label and a value through one printf
// format, in the font of bank 0.
#include <cstdint>

// Prints format (one integer conversion) with value at (x, y).
void printNumber(int32_t x, int32_t y, const char* format, int32_t value);

// Prints format with value centred on the picture's width, on row y.
void printNumberCentred(int32_t y, const char* format, int32_t value);
