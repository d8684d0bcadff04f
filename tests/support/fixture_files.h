#pragma once
// Small writers of the editor's picture files (".spr" sprite banks and ".blk" block sets), so that
// tests can build their fixtures, well-formed or deliberately broken, byte by byte.
#include <cstdint>
#include <string>
#include <vector>

// A pixel of a picture to encode: a palette index 0 to 255, or transparentPixel for a gap.
constexpr int16_t transparentPixel = -1;

struct PictureSource {
    uint32_t width, height;
    std::vector<int16_t> pixels; // width x height, row by row
};

// A picture from rows of text: '.' is a gap, '0' to '9' and 'a' to 'f' are palette indices 0 to 15.
PictureSource pictureFromText(const std::vector<std::string>& rows);
// A width x height picture of one colour.
PictureSource solidPicture(uint32_t width, uint32_t height, uint8_t colour);

// The transparent run-length encoding: each row runs (up to 127 pixels) and gaps (up to 126),
// ended by 0xFF, with trailing gaps left out; a 0x00 after the last row.
std::string encodeRunLength(const PictureSource& picture);

struct SpriteFrameSource {
    PictureSource picture;
    int16_t hotX, hotY;
};

// A ".spr" file: frame count, the 12-byte frame records, then the pictures in frame order.
std::string encodeSpriteBank(const std::vector<SpriteFrameSource>& frames);

struct BlockSource {
    bool raw;              // raw: every pixel opaque (gaps become index 0); else run-length
    PictureSource picture; // the block set's width x height
};

// A ".blk" file: count, width, height, the 8-byte entries, then the pictures in block order.
std::string encodeBlockSet(uint32_t width, uint32_t height, const std::vector<BlockSource>& blocks);

// Little-endian patches for building broken files from good ones.
void putU16(std::string& bytes, size_t at, uint16_t value);
void putU32(std::string& bytes, size_t at, uint32_t value);
// A copy of bytes with one field changed, for building broken files from a good one.
std::string withU16(std::string bytes, size_t at, uint16_t value);
std::string withU32(std::string bytes, size_t at, uint32_t value);
uint32_t getU32(const std::string& bytes, size_t at);
