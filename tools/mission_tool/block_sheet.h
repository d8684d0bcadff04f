#pragma once
// Block sets as PNG sheets: tiles of the block size in rows of 16, block 1 at the top left, in the
// game's palette. Transparent pixels of run-length blocks take one palette index that no block uses,
// marked transparent in the PNG; text chunks carry the block count and size, so a sheet packs back
// to the same block set.
#include "tools/png/indexed_png.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t sheetColumns = 16;
// The largest sheet read, in pixels: 65535 blocks of 16 x 16 and then some.
constexpr uint64_t sheetPixelLimit = uint64_t(1) << 26;
constexpr const char* blockCountKey = "qarn-block-count";
constexpr const char* blockSizeKey = "qarn-block-size";

// A sheet of palette indices.
struct BlockSheet {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int32_t transparentIndex = -1; // -1: no block has a transparent pixel
    uint32_t blockCount = 0, blockWidth = 16, blockHeight = 16;
};

// Draws every block of the block set in force (blockSet) onto a sheet with the editor's own drawBlock.
// False with the reason when there is no block, or when every palette index is used by some block
// while one of them has transparent pixels.
bool sheetFromBlockSet(BlockSheet* sheet, std::string* error);

// Gives every opaque pixel whose colour is not one of the game's the nearest of them (the least squared
// distance in red, green and blue; never transparent, the palette index that stands for "no pixel"); no
// dithering. Gives the number of pixels changed.
uint64_t takeNearestColours(PngPicture* picture, const PngColours colours, int32_t transparent);

// Turns a PNG into a block set file. When pixels have colours that are not exactly the game's, nothing
// is packed: the first ten are listed in problems with their place and colour, and error counts them all.
// transparent is the palette index that stands for "no pixel" (-1: only pixels the PNG itself marks fully
// transparent); a pixel that is partly transparent is a problem too. progress, when given, is called with
// tiles done and total.
bool packSheet(const PngPicture& picture, const PngColours colours, int32_t transparent,
               std::string* blockSetFile, std::vector<std::string>* problems, std::string* error,
               void (*progress)(void* context, uint64_t done, uint64_t total) = nullptr,
               void* context = nullptr);
