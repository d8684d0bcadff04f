/*
 * Widens a 6-bit palette file into 8-bit colours and writes palette-index pictures as indexed PNGs
 * through libpng, each pixel enlarged to a square; the table readPaletteFile fills is the palette
 * writeIndexedPng takes.
 */
#include "tools/contact_sheet/png_writer.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

bool readPaletteFile(const char* path, uint8_t colours[256][3]) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[768];
    // A file shorter than 768 bytes fails here.
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        std::fprintf(stderr, "cannot read the palette %s\n", path);
        return false;
    }
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            // Only the low six bits count; times four, plus the top two bits in the low bits,
            // spreads 0..63 over 0..255: 63 gives 252 | 3 = 255, 32 gives 128 | 2 = 130.
            uint8_t v = bytes[i * 3 + c] & 63;
            colours[i][c] = uint8_t(v * 4 | v >> 4);
        }
    for (int c = 0; c < 3; c++) {
        colours[0][c] = 0;
        colours[255][c] = 255;
    }
    return true;
}

bool writeIndexedPng(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     const uint8_t palette[256][3], uint32_t scale) {
    // Everything with a destructor exists before libpng may jump back to the setjmp below.
    std::vector<png_byte> row(size_t(width) * scale);
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on an error while writing, so this branch also frees everything after
    // a failed row.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "libpng failed on %s\n", path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width * scale, height * scale, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; i++) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    // Each source row is widened into row, then written scale times: with scale 2, a 320-wide row
    // becomes 640 bytes written twice.
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++)
            for (uint32_t k = 0; k < scale; k++) row[size_t(x) * scale + k] = pixels[size_t(y) * width + x];
        for (uint32_t k = 0; k < scale; k++) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the file, so a failed close is reported as failure.
    return std::fclose(file) == 0;
}
