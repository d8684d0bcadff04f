/*
 * Turns pictures into the transparent run-length bytes, and wraps them into sprite bank and block
 * set files whose records hold offsets from the start of the file. Each writer builds its header
 * and its pictures in two strings and then joins them. Each offset is therefore the header's size,
 * known from the count, plus the bytes of the pictures written before it.
 */
#include "render/picture_encoding.h"

#include "platform/little_endian.h"

namespace {

int16_t pixelAt(const Picture& picture, int32_t x, int32_t y) {
    // Outside the picture, or past a pixels vector shorter than width x height, a pixel reads as
    // transparent.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return transparentPixel;
    size_t at = size_t(y) * size_t(picture.width) + size_t(x);
    return at < picture.pixels.size() ? picture.pixels[at] : transparentPixel;
}

} // namespace

std::string encodeRunLength(const Picture& picture) {
    std::string bytes;
    for (int32_t y = 0; y < picture.height; y++) {
        // The opaque part of the row ends at its last opaque pixel; the transparent tail needs no gap.
        int32_t end = picture.width;
        while (end > 0 && pixelAt(picture, end - 1, y) == transparentPixel) end--;
        // Example: a row T, T, 5, 6, T of width 5 ends at 4 and is written as 0x82, 0x02, 5, 6,
        // then 0xFF.
        for (int32_t x = 0; x < end;) {
            int32_t length = 0;
            if (pixelAt(picture, x, y) == transparentPixel) {
                // Gaps stop at 126 so that 0x80 + length is at most 0xFE and never reads as the
                // 0xFF row end; runs stop at 127 so that their byte stays below 0x80.
                while (x + length < end && length < 126 &&
                       pixelAt(picture, x + length, y) == transparentPixel)
                    length++;
                bytes.push_back(char(0x80 + length));
            } else {
                while (x + length < end && length < 127 &&
                       pixelAt(picture, x + length, y) != transparentPixel)
                    length++;
                bytes.push_back(char(length));
                for (int32_t i = 0; i < length; i++) bytes.push_back(char(pixelAt(picture, x + i, y)));
            }
            x += length;
        }
        bytes.push_back(char(0xFF));
    }
    bytes.push_back(0);
    return bytes;
}

std::string encodeSpriteBank(const std::vector<Picture>& frames) {
    std::string header, pictures;
    appendLittle32(header, uint32_t(frames.size()));
    // Example: two frames put the first picture at 4 + 24 = 28, and the second at 28 plus the
    // first picture's length.
    uint32_t offset = 4 + 12 * uint32_t(frames.size());
    for (const Picture& frame : frames) {
        appendLittle16(header, uint16_t(frame.width));
        appendLittle16(header, uint16_t(frame.height));
        appendLittle16(header, uint16_t(frame.hotX));
        appendLittle16(header, uint16_t(frame.hotY));
        appendLittle32(header, offset + uint32_t(pictures.size()));
        pictures += encodeRunLength(frame);
    }
    return header + pictures;
}

std::string encodeBlockSet(uint32_t width, uint32_t height, const std::vector<BlockSource>& blocks) {
    std::string header, pictures;
    appendLittle32(header, uint32_t(blocks.size()));
    appendLittle32(header, width);
    appendLittle32(header, height);
    uint32_t offset = 12 + 8 * uint32_t(blocks.size());
    for (const BlockSource& block : blocks) {
        // Kind 1 for raw and 0 otherwise, padded to four bytes before the 32-bit offset.
        header.push_back(block.raw ? 1 : 0);
        header.append(3, '\0');
        appendLittle32(header, offset + uint32_t(pictures.size()));
        if (block.raw) {
            for (uint32_t y = 0; y < height; y++)
                for (uint32_t x = 0; x < width; x++) {
                    int16_t pixel = pixelAt(block.picture, int32_t(x), int32_t(y));
                    pictures.push_back(char(pixel == transparentPixel ? 0 : pixel));
                }
        } else {
            pictures += encodeRunLength(block.picture);
        }
    }
    return header + pictures;
}
