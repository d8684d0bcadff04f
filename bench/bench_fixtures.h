#pragma once
// What the editor benchmarks start from: pictures loaded as the editor loads them, through a file, and
// a 320 x 200 frame buffer with a font of about the game's glyph size in slot 0.
#include "render/picture_encoding.h"

#include <cstdint>
#include <vector>

// Loads the frames as the bank in the slot, through a temporary file.
void loadBenchBank(uint32_t slot, const std::vector<Picture>& frames);
// Loads the blocks as the block set, through a temporary file.
void loadBenchBlockSet(const std::vector<BlockSource>& blocks);

// A fresh 320 x 200 frame buffer, and in slot 0 a font of 64 glyphs of 6 x 6 pixels with gaps in and
// between them, as the editor's own.
void setUpBenchScreen();
