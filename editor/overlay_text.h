#pragma once
// Numbers the editors print on their overlays and pages: a label and a value through one printf
// format, in the font of bank 0.
#include <cstddef>
#include <cstdint>

// Prints format (one integer conversion) with value at (x, y).
void printNumber(int32_t x, int32_t y, const char* format, int32_t value)
    __attribute__((format(printf, 3, 0)));

// Prints format with value centred on the picture's width, on row y.
void printNumberCentred(int32_t y, const char* format, int32_t value) __attribute__((format(printf, 2, 0)));

// The text snprintf makes of a format whose one conversion is "%d", "%Nd" or "%0Nd" (N one digit),
// written by hand into out (size bytes): the editors print a dozen numbers a frame. False, with out
// unspecified, for any other format or a text that does not fit; the printers then use snprintf.
bool formatNumber(char* out, size_t size, const char* format, int32_t value);
