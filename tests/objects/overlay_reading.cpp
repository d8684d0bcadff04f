/*
 * Test helpers that read an object editor's overlay back from the frame buffer. The helpers write
 * fixture sprite banks, a font whose glyph frames each draw one distinctly coloured pixel and an
 * actor bank with one colour per frame, then load them into the renderer's slots. shownTexts scans
 * every row and turns each run of glyph colours back into the characters they stand for.
 */
#include "tests/objects/overlay_reading.h"

#include "platform/frame_buffer.h"
#include "render/picture_encoding.h"
#include "render/sprites.h"
#include "tests/support/fixture_files.h"
#include "tests/support/scenario.h"

#include <vector>

namespace {

constexpr int32_t glyphColourBase = 100;
constexpr int32_t glyphCount = 64;

// The character that glyph frame f holds.
char glyphCharacter(int32_t frame) {
    // Frames 1..32 map to character codes 64..95, so frame 2 is 'A'. Frames 33..64 map to 32..63,
    // so frame 33 is a space.
    return char(frame <= 32 ? frame + 63 : frame - 1);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const ShownText& shown) {
    return out << "(" << shown.x << ", " << shown.y << ") \"" << shown.text << "\"";
}

std::string readableFontBank() {
    std::vector<Picture> glyphs;
    for (int16_t f = 1; f <= glyphCount; f++)
        glyphs.push_back({2, 1, 0, 0, {int16_t(glyphColourBase + f), transparentPixel}});
    return encodeSpriteBank(glyphs);
}

// The result is 1..90, always below the glyph colours 101..164, so actor pixels never read as
// text. It repeats every 90 frames: frames 1 and 91 are both colour 2.
uint8_t actorFrameColour(int32_t frame) {
    return uint8_t(1 + frame % 90);
}

std::string oneColourPerFrameBank() {
    std::vector<Picture> frames;
    for (int32_t f = 1; f <= 130; f++) frames.push_back(solidPicture(1, 1, actorFrameColour(f)));
    return encodeSpriteBank(frames);
}

std::set<ShownText> shownTexts() {
    std::set<ShownText> shown;
    for (int32_t y = 0; y < int32_t(frameBuffer.height); y++) {
        ShownText run = {-1, y, ""};
        // The loop runs one column past the edge, which reads as frame 0, so a run touching the
        // right border is still closed and stored.
        for (int32_t x = 0; x <= int32_t(frameBuffer.width); x++) {
            int32_t frame = x < int32_t(frameBuffer.width) ? pixelAt(x, y) - glyphColourBase : 0;
            if (frame >= 1 && frame <= glyphCount) {
                if (run.x < 0) run.x = x;
                run.text += glyphCharacter(frame);
            } else if (run.x >= 0) {
                shown.insert(run);
                run = {-1, y, ""};
            }
        }
    }
    return shown;
}

uint8_t pixelAt(int32_t x, int32_t y) {
    return frameBuffer.pixels[size_t(y) * frameBuffer.width + size_t(x)];
}

bool writeReadableGameData(const std::string& folder) {
    // Unscaled: the simulated host copies every presented picture, and a small one is quick to copy.
    if (!writeGameData(folder, false, 0)) return false;
    // This must come after writeGameData so the readable font replaces the font it wrote.
    writeBytes(folder + "/data/smallfnt.spr", readableFontBank());
    return true;
}

bool setUpOverlayDrawing(const std::string& folder) {
    if (!createFrameBuffer(320, 200, nullptr)) return false;
    writeBytes(folder + "/font.spr", readableFontBank());
    writeBytes(folder + "/actors.spr", oneColourPerFrameBank());
    if (!loadSpriteBank(fontSlot, (folder + "/font.spr").c_str())) return false;
    // Every slot from playerSlot to sadistSlot loads the same actor file. The first failed load
    // returns false and leaves the later slots unloaded.
    for (uint32_t slot = playerSlot; slot <= sadistSlot; slot++)
        if (!loadSpriteBank(int32_t(slot), (folder + "/actors.spr").c_str())) return false;
    return true;
}
