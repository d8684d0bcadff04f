#pragma once
// Pictures of palette indices as PNG files, through libpng: the game's palette as PNG colours, an
// indexed PNG written row by row (so a picture never needs to be whole in memory), and any PNG read
// back as palette indices where it has them and as colours always.
#include "platform/atomic_file.h"

#include <cstdint>
#include <string>
#include <vector>

using PngColours = uint8_t[256][3]; // 8-bit red, green, blue of each palette index

// The colours of a 768-byte palette file as the editor shows them: 6-bit levels widened by repeating
// their top bits, entry 0 black and entry 255 white whatever the file says. False with the reason.
bool readGameColours(const char* path, PngColours colours, std::string* error);
// The same from the palette file's 768 bytes.
void gameColours(const uint8_t bytes[768], PngColours colours);

// A text chunk written with a picture and read back from one.
struct PngText {
    std::string key, value;
};

// An indexed 8-bit PNG being written row by row to a file that replaces its target only when finished.
struct IndexedPngWriter {
    StreamedFile file;
    std::string* memory; // when set, the picture goes here instead of to the file
    void* png;           // libpng's write struct
    void* info;          // libpng's info struct
    uint32_t width, height, rowsWritten;
    bool failed;
};

// Begins the picture: width x height pixels, the 256 colours, an optional transparent index (-1 for
// none; written as the picture's transparency chunk) and text chunks. False with the reason.
bool beginIndexedPng(IndexedPngWriter* writer, const char* path, uint32_t width, uint32_t height,
                     const PngColours colours, int32_t transparentIndex, const std::vector<PngText>& texts,
                     std::string* error);
// The next row of width palette indices.
bool writeIndexedPngRow(IndexedPngWriter* writer, const uint8_t* row);
// Ends the picture and puts the file in place; false with the reason (then no file is replaced).
bool finishIndexedPng(IndexedPngWriter* writer, std::string* error);
// Drops an unfinished picture; the old file stays.
void abandonIndexedPng(IndexedPngWriter* writer);

// The indexed PNG of width x height palette indices (rows contiguous) as bytes, for a picture written
// together with other files; the transparent index and texts as for beginIndexedPng.
bool encodeIndexedPng(const uint8_t* pixels, uint32_t width, uint32_t height, const PngColours colours,
                      int32_t transparentIndex, const std::vector<PngText>& texts, std::string* bytes,
                      std::string* error);

// Writes width x height palette indices (rows contiguous) as an indexed PNG, each pixel repeated
// scale x scale times. Returns false with the reason on standard error.
bool writeIndexedPng(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     const PngColours palette, uint32_t scale);

// A PNG as read: every pixel's colour, and its palette index when the file is indexed.
struct PngPicture {
    uint32_t width = 0, height = 0;
    bool indexed = false;         // an 8-bit (or fewer bits) palette picture: indices below are set
    std::vector<uint8_t> indices; // width x height, indexed pictures only
    std::vector<uint8_t> rgba;    // width x height x 4, every picture
    int32_t paletteSize = 0;      // the file's palette entries (indexed pictures)
    uint8_t palette[256][4] = {}; // their colours with alpha from the transparency chunk (255 without)
    std::vector<PngText> texts;
};

// Reads a whole PNG file. False with a clear reason for a file that is missing, not a PNG, damaged or
// larger than maxPixels pixels.
bool readPng(const char* path, PngPicture* picture, uint64_t maxPixels, std::string* error);
