#pragma once
// Writers of the editor's picture files: the transparent run-length encoding, sprite banks (".spr")
// and block sets (".blk"). The editor itself only reads these files; the datakit, the block packer,
// the tests and the benchmarks build them here, so there is one encoder for each format.
#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t transparentPixel = -1;

// A picture to encode: palette indices 0..255 or transparentPixel, row by row, and its hot spot.
struct Picture {
    int32_t width = 0, height = 0;
    int32_t hotX = 0, hotY = 0;
    std::vector<int16_t> pixels; // width x height
};

// A block of a block set: raw (every pixel opaque; a transparent one becomes index 0) or run-length.
struct BlockSource {
    bool raw;
    Picture picture; // the block set's width x height
};

// Each row as runs (up to 127 pixels) and gaps (up to 126), trailing gaps left out, ended by 0xFF;
// a 0x00 after the last row.
std::string encodeRunLength(const Picture& picture);

// A ".spr" file: frame count, the 12-byte frame records (size, hot spot, offset), then the pictures in
// frame order.
std::string encodeSpriteBank(const std::vector<Picture>& frames);

// A ".blk" file: count, width, height, the 8-byte entries (kind, offset), then the pictures in block order.
std::string encodeBlockSet(uint32_t width, uint32_t height, const std::vector<BlockSource>& blocks);
