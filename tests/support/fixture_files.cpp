/*
 * Builds test pictures from rows of text or from one colour, and patches little-endian fields
 * inside byte strings, either in place or on a copy. The patch helpers write at the given byte
 * offset and never grow the string, so it must already hold at + 2 or at + 4 bytes.
 */
#include "tests/support/fixture_files.h"

#include "platform/little_endian.h"

namespace {

// Any character other than a digit or a lowercase hex letter becomes a gap, '.' included.
int16_t pixelFromChar(char c) {
    if (c >= '0' && c <= '9') return int16_t(c - '0');
    if (c >= 'a' && c <= 'f') return int16_t(c - 'a' + 10);
    return transparentPixel;
}

} // namespace

Picture pictureFromText(const std::vector<std::string>& rows, int32_t hotX, int32_t hotY) {
    Picture picture;
    // Width comes from the first row alone, so a shorter later row is padded with gaps and a
    // longer one is cut. Example: rows "1." and "a" give a 2 x 2 picture with pixels 1, gap, 10,
    // gap.
    picture.width = rows.empty() ? 0 : int32_t(rows[0].size());
    picture.height = int32_t(rows.size());
    picture.hotX = hotX;
    picture.hotY = hotY;
    for (const std::string& row : rows)
        for (int32_t x = 0; x < picture.width; x++)
            picture.pixels.push_back(size_t(x) < row.size() ? pixelFromChar(row[size_t(x)])
                                                            : transparentPixel);
    return picture;
}

Picture solidPicture(uint32_t width, uint32_t height, uint8_t colour) {
    Picture picture;
    picture.width = int32_t(width);
    picture.height = int32_t(height);
    picture.pixels.assign(size_t(width) * height, colour);
    return picture;
}

Picture withHotSpot(Picture picture, int32_t hotX, int32_t hotY) {
    picture.hotX = hotX;
    picture.hotY = hotY;
    return picture;
}

void putU16(std::string& bytes, size_t at, uint16_t value) {
    writeLittle16(reinterpret_cast<uint8_t*>(bytes.data() + at), value);
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
    writeLittle32(reinterpret_cast<uint8_t*>(bytes.data() + at), value);
}

uint32_t getU32(const std::string& bytes, size_t at) {
    return readLittle32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

std::string withU16(std::string bytes, size_t at, uint16_t value) {
    putU16(bytes, at, value);
    return bytes;
}

std::string withU32(std::string bytes, size_t at, uint32_t value) {
    putU32(bytes, at, value);
    return bytes;
}
