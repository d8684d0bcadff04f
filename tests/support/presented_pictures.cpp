/*
 * Turns pictures presented by the simulated host back into 320 x 200 palette indices by exact
 * colour match, and picks the picture on screen after each pass of the main loop. It also builds
 * the pictures a test expects from placed text and filled rectangles. The match works only if
 * every palette entry has a colour of its own, and indicesOf checks this on each call.
 */
#include "tests/support/presented_pictures.h"

#include "platform/palette.h"
#include "render/text.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int32_t width = 320;
constexpr int32_t height = 200;

} // namespace

IndexPicture indicesOf(const SimPicture& picture) {
    std::map<uint32_t, int> indexOf;
    for (int i = 0; i < 256; i++) {
        const uint8_t* e = palette.screenPalette[i];
        uint32_t rgb = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
        // When a colour repeats, it is reported and the later index wins in the map.
        if (indexOf.count(rgb))
            ADD_FAILURE() << "palette colours " << i << " and " << indexOf[rgb] << " look alike";
        indexOf[rgb] = i;
    }
    // A scaled picture is read at the top-left pixel of each scale x scale block. Example: at
    // width 640 the scale is 2, so index column 10 reads presented column 20.
    int32_t scale = picture.width / width;
    IndexPicture indices(size_t(width) * height, 0);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            auto found = indexOf.find(picture.at(x * scale, y * scale));
            indices[size_t(y) * size_t(width) + size_t(x)] =
                found == indexOf.end() ? 255 : uint8_t(found->second);
        }
    return indices;
}

std::vector<IndexPicture> picturesOfPasses(int32_t first, int32_t last) {
    std::vector<IndexPicture> pictures;
    const std::vector<SimPicture>& presented = simPictures();
    for (int32_t pass = first; pass <= last; pass++) {
        const SimPicture* shown = nullptr;
        for (const SimPicture& picture : presented)
            if (picture.atMs < msAtFrame(pass + 1)) shown = &picture;
        if (!shown) {
            // Passes after a gap are not gathered.
            ADD_FAILURE() << "no picture kept for pass " << pass;
            return pictures;
        }
        pictures.push_back(indicesOf(*shown));
    }
    return pictures;
}

std::vector<IndexPicture> presentedPictures() {
    std::vector<IndexPicture> pictures;
    for (const SimPicture& picture : simPictures()) pictures.push_back(indicesOf(picture));
    return pictures;
}

IndexPicture picturePrinting(const std::vector<PlacedText>& texts) {
    IndexPicture picture(size_t(width) * height, 0);
    for (const PlacedText& t : texts) {
        int32_t x = t.x;
        for (char c : t.text) {
            // Every glyph advances the pen by one column; a character without a glyph draws nothing
            // but advances like the glyph before it.
            SpriteRef frame = glyphFrame(0, uint8_t(c));
            // Each character sets one pixel at the pen position, and nothing is drawn off the 320
            // x 200 picture.
            if (frame >= 1 && frame <= uint32_t(glyphFrameCount) && x >= 0 && x < width && t.y >= 0 &&
                t.y < height)
                picture[size_t(t.y) * size_t(width) + size_t(x)] = glyphColour(int32_t(frame));
            x++;
        }
    }
    return picture;
}

// There is no clipping, so the rectangle must lie inside the 320 x 200 picture.
void fillRectangle(IndexPicture& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    for (int32_t row = y; row < y + h; row++)
        for (int32_t column = x; column < x + w; column++)
            picture[size_t(row) * size_t(width) + size_t(column)] = colour;
}
