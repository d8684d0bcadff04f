#pragma once
// SDL's own 8-bit-to-32-bit conversion of a frame, kept beside the editor so the benchmark can set
// our converters against it. Only the converter benchmark links it; no part of the editor uses it.
#include <cstdint>

struct SdlReferenceBlit;

// Prepares surfaces for a width x height frame of palette indices, shown through colours
// (0xRRGGBB), scaled by 1 or 2. Null on failure; sdlReferenceError says why.
SdlReferenceBlit* sdlReferenceOpen(const uint8_t* source, int32_t width, int32_t height,
                                   const uint32_t colours[256], int32_t scale);
// One conversion blit, and at scale 2 the scaled blit after it; gives the output pixels.
const void* sdlReferenceConvert(SdlReferenceBlit* blit);
void sdlReferenceClose(SdlReferenceBlit* blit);
const char* sdlReferenceError();
