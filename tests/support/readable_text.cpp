/*
 * Builds the fixture banks and game data whose pictures read back as text, and turns frame-buffer
 * or presented pictures into palette indices and strings for tests to compare.
 * readableGlyphColour, readableCharacter and picturePrinting must agree on glyphColourBase and on
 * the order that maps frames to characters. setUpOverlayDrawing or writeReadableGameData prepares
 * the banks first. shownTexts and pixelAt then read the frame buffer, while indicesOf and
 * picturesOfPasses decode what the simulated host kept, relying on the distinct palette written
 * here.
 */
#include "tests/support/readable_text.h"

#include "platform/frame_buffer.h"
#include "platform/palette.h"
#include "render/picture_encoding.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tests/support/fixture_files.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int32_t width = 320;
constexpr int32_t height = 200;

// Glyph frame f takes colour 100 + f, so the font fills colours 101 to 164 and colour 100 belongs
// to no glyph.
constexpr int32_t glyphColourBase = 100;
constexpr int32_t glyphCount = 64;

} // namespace

uint8_t readableGlyphColour(int32_t frame) {
    return uint8_t(glyphColourBase + frame);
}

char readableCharacter(uint8_t colour) {
    int32_t frame = colour - glyphColourBase;
    if (frame < 1 || frame > glyphCount) return 0;
    // Frames 1 to 32 map to codes 64 to 95 and frames 33 to 64 map to codes 32 to 63; colour 102
    // is frame 2, which reads as 'A'.
    return char(frame <= 32 ? frame + 63 : frame - 1);
}

std::string readableFontBank() {
    std::vector<Picture> glyphs;
    for (int32_t f = 1; f <= glyphCount; f++)
        glyphs.push_back({2, 1, 0, 0, {int16_t(readableGlyphColour(f)), transparentPixel}});
    return encodeSpriteBank(glyphs);
}

uint8_t actorFrameColour(int32_t frame) {
    // Frames wrap every 90, giving colours 1 to 90, all below the glyph range; frames 1 and 91
    // share colour 2.
    return uint8_t(1 + frame % 90);
}

std::string oneColourPerFrameBank() {
    std::vector<Picture> frames;
    for (int32_t f = 1; f <= 130; f++) frames.push_back(solidPicture(1, 1, actorFrameColour(f)));
    return encodeSpriteBank(frames);
}

std::ostream& operator<<(std::ostream& out, const ShownText& shown) {
    return out << "(" << shown.x << ", " << shown.y << ") \"" << shown.text << "\"";
}

uint8_t pixelAt(int32_t x, int32_t y) {
    return frameBuffer.pixels[size_t(y) * frameBuffer.width + size_t(x)];
}

std::set<ShownText> shownTexts() {
    std::set<ShownText> shown;
    for (int32_t y = 0; y < int32_t(frameBuffer.height); y++) {
        ShownText run = {-1, y, ""};
        // x runs one past the last column, where the character is forced to 0, so a run that
        // reaches the right edge is still closed and stored.
        for (int32_t x = 0; x <= int32_t(frameBuffer.width); x++) {
            char c = x < int32_t(frameBuffer.width) ? readableCharacter(pixelAt(x, y)) : 0;
            if (c) {
                if (run.x < 0) run.x = x;
                run.text += c;
            } else if (run.x >= 0) {
                shown.insert(run);
                run = {-1, y, ""};
            }
        }
    }
    return shown;
}

bool setUpOverlayDrawing(const std::string& folder) {
    if (!createFrameBuffer(320, 200, nullptr)) return false;
    writeBytes(folder + "/font.spr", readableFontBank());
    writeBytes(folder + "/actors.spr", oneColourPerFrameBank());
    if (!loadSpriteBank(fontSlot, (folder + "/font.spr").c_str())) return false;
    for (uint32_t slot = playerSlot; slot <= sadistSlot; slot++)
        if (!loadSpriteBank(int32_t(slot), (folder + "/actors.spr").c_str())) return false;
    return true;
}

bool writeReadableGameData(const std::string& folder) {
    // Unscaled: the simulated host copies every presented picture, and a small one is quick to copy.
    if (!writeGameData(folder, false, 0)) return false;
    // Written after writeGameData, so this font replaces the one it wrote.
    writeBytes(folder + "/data/smallfnt.spr", readableFontBank());
    // A single transparent frame, so the pointer drawn from this bank leaves no pixel.
    writeBytes(folder + "/data/editor.spr", encodeSpriteBank({{1, 1, 0, 0, {transparentPixel}}}));
    // Every colour its own, so a presented picture turns back into palette indices.
    std::string colours(768, '\0');
    // Index 0 stays black; for the others red is i & 63 and green is (i >> 6) * 20, so each i in
    // 1..255 gets its own pair: 100 gives (36, 20, 40) and 36 gives (36, 0, 40).
    for (int i = 1; i < 256; i++) {
        colours[size_t(i) * 3] = char(i & 63);
        colours[size_t(i) * 3 + 1] = char((i >> 6) * 20);
        colours[size_t(i) * 3 + 2] = char(40);
    }
    writeBytes(folder + "/data/qarn.pal", colours);
    return true;
}

IndexPicture indicesOf(const SimPicture& picture) {
    std::map<uint32_t, int> indexOf;
    for (int i = 0; i < 256; i++) {
        const uint8_t* e = palette.screenPalette[i];
        uint32_t rgb = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
        // Equal entries would make a pixel ambiguous; the map keeps the later index.
        if (indexOf.count(rgb))
            ADD_FAILURE() << "palette colours " << i << " and " << indexOf[rgb] << " look alike";
        indexOf[rgb] = i;
    }
    // A scaled picture is sampled at the top-left pixel of each block: a 640-wide picture gives
    // scale 2 and reads (2x, 2y).
    int32_t scale = picture.width / width;
    IndexPicture indices(size_t(width) * height, 0);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            auto found = indexOf.find(picture.at(x * scale, y * scale));
            // A colour that matches no palette entry becomes 255.
            indices[size_t(y) * width + x] = found == indexOf.end() ? 255 : uint8_t(found->second);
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
            ADD_FAILURE() << "no picture kept for pass " << pass;
            // Stops at the first pass with no picture, so the result then holds fewer than last -
            // first + 1 pictures.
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
            if (frame >= 1 && frame <= 64 && x >= 0 && x < width && t.y >= 0 && t.y < height)
                picture[size_t(t.y) * width + x] = readableGlyphColour(int32_t(frame));
            x++;
        }
    }
    return picture;
}

void fillRectangle(IndexPicture& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    for (int32_t row = y; row < y + h; row++)
        for (int32_t column = x; column < x + w; column++) picture[size_t(row) * width + column] = colour;
}

std::string textAt(const IndexPicture& picture, int32_t x, int32_t y) {
    std::string text;
    // Stops at colour 0 or the right edge; any other colour that is no glyph's reads as '#'.
    for (; x < width && picture[size_t(y) * width + x] != 0; x++) {
        char c = readableCharacter(picture[size_t(y) * width + x]);
        text += c ? c : '#';
    }
    return text;
}

std::vector<std::string> describe(const IndexPicture& picture) {
    std::vector<std::string> runs;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            if (picture[size_t(y) * width + x] == 0) continue;
            std::string run = std::to_string(y) + " " + std::to_string(x) + ": ";
            // Consumes the run up to the next colour 0; the outer x++ then steps past that pixel,
            // and no run spans two rows.
            for (; x < width && picture[size_t(y) * width + x] != 0; x++) {
                uint8_t colour = picture[size_t(y) * width + x];
                char c = readableCharacter(colour);
                run += c ? std::string(1, c) : "{" + std::to_string(colour) + "}";
            }
            runs.push_back(run);
        }
    return runs;
}
