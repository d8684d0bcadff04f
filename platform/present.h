#pragma once
// Frame presentation and the pixel converters.
#include <cstdint>

void presentFrame();
void blitToWindow();

// Each converter writes the whole frame buffer at destination, rows pitch bytes apart, scaled
// by the display's scaleMode.
void copyPixels8(uint8_t* destination, const uint8_t* source, int32_t pitch);
void convertPixels8(uint8_t* destination, const uint8_t* source, int32_t pitch);
void convertPixels16(uint8_t* destination, const uint8_t* source, int32_t pitch);
void convertPixels24(uint8_t* destination, const uint8_t* source, int32_t pitch);
void convertPixels32(uint8_t* destination, const uint8_t* source, int32_t pitch);
