/*
 * Writes and loads game data in which every picture can be told apart by colour. Each sprite frame
 * of the actor, closet and editor banks is one pixel whose colour is the bank's base plus the
 * frame number, each glyph has its own colour, each block is solid, and each palette index has its
 * own RGB. pictureFrame and glyphCharacter map a colour read back from the screen to its frame or
 * character.
 */
#include "tests/support/readable_banks.h"

#include "mission/mission.h"
#include "platform/frame_buffer.h"
#include "render/block_set.h"
#include "render/picture_encoding.h"
#include "render/sprites.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/scenario.h"

#include <algorithm>
#include <vector>

namespace {

struct BankColours {
    int32_t base, frames;
};

// Looked up as bankColours[bank], so the order of these rows must follow the PictureBank values
// used to index them.
constexpr BankColours bankColours[] = {
    {actorColourBase, actorFrameCount},
    {closetColourBase, closetFrameCount},
    {editorColourBase, editorFrameCount},
};

constexpr int32_t pointerFrame = 1;
constexpr int32_t rowMarkerFrame = 4;

std::vector<Picture> onePixelFrames(PictureBank bank) {
    std::vector<Picture> frames;
    for (int32_t f = 1; f <= bankColours[bank].frames; f++)
        frames.push_back(solidPicture(1, 1, pictureColour(bank, f)));
    return frames;
}

std::string fontBank() {
    std::vector<Picture> glyphs;
    for (int32_t f = 1; f <= glyphFrameCount; f++)
        glyphs.push_back({2, 1, 0, 0, {glyphColour(f), transparentPixel}});
    return encodeSpriteBank(glyphs);
}

std::string editorBankFile() {
    std::vector<Picture> frames = onePixelFrames(editorBank);
    // The pointer frame draws nothing. The row marker keeps its colour only in its first and last
    // pixels.
    frames[pointerFrame - 1] = {1, 1, 0, 0, {transparentPixel}};
    Picture& marker = frames[rowMarkerFrame - 1];
    marker = solidPicture(rowMarkerShift + 1, 1, pictureColour(editorBank, rowMarkerFrame));
    std::fill(marker.pixels.begin() + 1, marker.pixels.end() - 1, transparentPixel);
    return encodeSpriteBank(frames);
}

std::string blockSetFile() {
    std::vector<BlockSource> blocks;
    for (int32_t n = 1; n <= fixtureBlockCount; n++)
        blocks.push_back({true, solidPicture(16, 16, blockColour(n))});
    return encodeBlockSet(16, 16, blocks);
}

// Every colour its own: red from the low six bits, green from the top two.
std::string distinctPalette() {
    std::string colours(768, '\0');
    // Entry 0 stays black. For every other entry the pair (i & 63, i >> 6) identifies i, and blue
    // 40 sets it apart from entry 0. Example: i = 70 gives red 6, green 20, blue 40.
    for (int i = 1; i < 256; i++) {
        colours[size_t(i) * 3] = char(i & 63);
        colours[size_t(i) * 3 + 1] = char((i >> 6) * 20);
        colours[size_t(i) * 3 + 2] = char(40);
    }
    return colours;
}

// The thirteen banks into the directory, under the names start-up loads them by.
void writeReadableBanks(const std::string& directory) {
    const std::string actors = encodeSpriteBank(onePixelFrames(actorBank));
    for (uint32_t slot = fontSlot; slot < uint32_t(editorSpriteBankCount); slot++) {
        std::string bytes = slot == fontSlot     ? fontBank()
                            : slot == closetSlot ? encodeSpriteBank(onePixelFrames(closetBank))
                            : slot == editorSlot ? editorBankFile()
                                                 : actors;
        writeBytes(directory + "/" + editorSpriteBanks[slot], bytes);
    }
}

} // namespace

char glyphCharacter(uint8_t colour) {
    int32_t frame = colour - glyphColourBase;
    if (frame < 1 || frame > glyphFrameCount) return 0;
    // Frames 1 to 32 become character codes 64 to 95, and later frames become code frame - 1. So
    // frame 2 gives 'A' and frame 33 gives a space.
    return char(frame <= 32 ? frame + 63 : frame - 1);
}

uint8_t pictureColour(PictureBank bank, int32_t frame) {
    // Frame 1 takes base + 1, so the base colour itself belongs to no frame.
    return uint8_t(bankColours[bank].base + frame);
}

int32_t pictureFrame(PictureBank bank, uint8_t colour) {
    int32_t frame = colour - bankColours[bank].base;
    return frame >= 1 && frame <= bankColours[bank].frames ? frame : 0;
}

bool writeReadableGameData(const std::string& folder) {
    // Unscaled: the simulated host copies every presented picture, and a small one is quick to copy.
    if (!writeGameData(folder, false, 0)) return false;
    // These files are written after the game data, so wherever a name is the same, these versions
    // are the ones kept.
    writeReadableBanks(folder + "/data");
    writeBytes(folder + "/data/qarn.pal", distinctPalette());
    writeBytes(folder + "/blocks.blk", blockSetFile());
    return true;
}

bool loadReadableScreen(const std::string& folder) {
    writeReadableBanks(folder);
    writeBytes(folder + "/blocks.blk", blockSetFile());
    resetFrameBuffer();
    // The calls run left to right and stop at the first failure. Every editor bank must load.
    return createFrameBuffer(320, 200, nullptr) &&
           loadEditorSpriteBanks((folder + "/").c_str()) == editorSpriteBankCount &&
           loadFixtureBlocks(folder);
}

bool loadFixtureBlocks(const std::string& folder) {
    if (!loadBlockSet((folder + "/blocks.blk").c_str())) return false;
    mission.blockCount = int32_t(blockSet.count);
    return true;
}
