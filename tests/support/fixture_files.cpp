#include "tests/support/fixture_files.h"

namespace {

void appendU16(std::string& bytes, uint16_t value) {
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8));
}

void appendU32(std::string& bytes, uint32_t value) {
    appendU16(bytes, uint16_t(value & 0xFFFF));
    appendU16(bytes, uint16_t(value >> 16));
}

int16_t pixelFromChar(char c) {
    if (c >= '0' && c <= '9') return int16_t(c - '0');
    if (c >= 'a' && c <= 'f') return int16_t(c - 'a' + 10);
    return transparentPixel;
}

} // namespace

PictureSource pictureFromText(const std::vector<std::string>& rows) {
    PictureSource picture = {rows.empty() ? 0u : uint32_t(rows[0].size()), uint32_t(rows.size()), {}};
    for (const std::string& row : rows)
        for (uint32_t x = 0; x < picture.width; x++)
            picture.pixels.push_back(x < row.size() ? pixelFromChar(row[x]) : transparentPixel);
    return picture;
}

PictureSource solidPicture(uint32_t width, uint32_t height, uint8_t colour) {
    return {width, height, std::vector<int16_t>(size_t(width) * height, colour)};
}

std::string encodeRunLength(const PictureSource& picture) {
    std::string bytes;
    for (uint32_t y = 0; y < picture.height; y++) {
        const int16_t* row = picture.pixels.data() + size_t(y) * picture.width;
        uint32_t end = picture.width;
        while (end > 0 && row[end - 1] == transparentPixel) end--;
        for (uint32_t x = 0; x < end;) {
            uint32_t length = 0;
            if (row[x] == transparentPixel) {
                while (x + length < end && row[x + length] == transparentPixel && length < 126) length++;
                bytes.push_back(char(0x80 + length));
            } else {
                while (x + length < end && row[x + length] != transparentPixel && length < 127) length++;
                bytes.push_back(char(length));
                for (uint32_t i = 0; i < length; i++) bytes.push_back(char(row[x + i]));
            }
            x += length;
        }
        bytes.push_back(char(0xFF));
    }
    bytes.push_back(0);
    return bytes;
}

std::string encodeSpriteBank(const std::vector<SpriteFrameSource>& frames) {
    std::string header, pictures;
    appendU32(header, uint32_t(frames.size()));
    uint32_t offset = 4 + 12 * uint32_t(frames.size());
    for (const SpriteFrameSource& frame : frames) {
        std::string picture = encodeRunLength(frame.picture);
        appendU16(header, uint16_t(frame.picture.width));
        appendU16(header, uint16_t(frame.picture.height));
        appendU16(header, uint16_t(frame.hotX));
        appendU16(header, uint16_t(frame.hotY));
        appendU32(header, offset + uint32_t(pictures.size()));
        pictures += picture;
    }
    return header + pictures;
}

std::string encodeBlockSet(uint32_t width, uint32_t height, const std::vector<BlockSource>& blocks) {
    std::string header, pictures;
    appendU32(header, uint32_t(blocks.size()));
    appendU32(header, width);
    appendU32(header, height);
    uint32_t offset = 12 + 8 * uint32_t(blocks.size());
    for (const BlockSource& block : blocks) {
        header.push_back(block.raw ? 1 : 0);
        header.append(3, '\0');
        appendU32(header, offset + uint32_t(pictures.size()));
        if (block.raw) {
            for (int16_t pixel : block.picture.pixels) pictures.push_back(char(pixel < 0 ? 0 : pixel));
        } else {
            pictures += encodeRunLength(block.picture);
        }
    }
    return header + pictures;
}

void putU16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
    putU16(bytes, at, uint16_t(value & 0xFFFF));
    putU16(bytes, at + 2, uint16_t(value >> 16));
}

uint32_t getU32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string withU16(std::string bytes, size_t at, uint16_t value) {
    putU16(bytes, at, value);
    return bytes;
}

std::string withU32(std::string bytes, size_t at, uint32_t value) {
    putU32(bytes, at, value);
    return bytes;
}
