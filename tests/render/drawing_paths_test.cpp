// The quick ways of drawing a picture (masked rows for narrow ones, decoding without clipping for
// those wholly inside the clip window) against the clipping decoder and the reference drawing, for
// every frame and block of our own game data at every position across the clip window's edges; and
// the bound on the memory the masked rows may take.
#include "render/block_set.h"
#include "render/masked_rows.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/picture_check.h"
#include "tests/support/scenario.h"
#include "tools/datakit/art.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Small pictures, so that every position near a clip window's edges is cheap to check: one with a
// window inside it, narrower than the widest frames and not aligned to 8 columns, and one whose window
// is the whole picture, where a drawing that strays past the window strays out of the picture's memory.
struct Setting {
    uint32_t width, height;
    ClipWindow window;
};
constexpr Setting settings[] = {{80, 64, {21, 13, 51, 41}}, {32, 24, {0, 0, 32, 24}}};

// Top-left corners of a width x height picture: every column from wholly outside the window to well
// inside it, across its left edge and across its right edge, on rows that cross the top edge, the
// middle and the bottom edge; and every row across the top and the bottom edge likewise.
std::vector<std::pair<int64_t, int64_t>> cornersAcrossTheEdges(const ClipWindow& window, int64_t width,
                                                               int64_t height) {
    std::vector<std::pair<int64_t, int64_t>> corners;
    const int64_t middleX = (window.left + window.right - width) / 2;
    const int64_t middleY = (window.top + window.bottom - height) / 2;
    for (int64_t y : {window.top - height / 2, middleY, window.bottom - height / 2}) {
        for (int64_t x = window.left - width - 1; x <= window.left + 9; x++) corners.push_back({x, y});
        for (int64_t x = window.right - width - 9; x <= window.right + 1; x++) corners.push_back({x, y});
    }
    for (int64_t x : {window.left - width / 2, middleX, window.right - width / 2}) {
        for (int64_t y = window.top - height - 1; y <= window.top + 1; y++) corners.push_back({x, y});
        for (int64_t y = window.bottom - height - 1; y <= window.bottom + 1; y++) corners.push_back({x, y});
    }
    return corners;
}

class DrawingPaths : public testing::Test {
  protected:
    void SetUp() override {
        resetSpriteBanks();
        resetBlockSet();
        resetFrameBuffer();
    }
    void TearDown() override {
        resetSpriteBanks();
        resetBlockSet();
        resetFrameBuffer();
    }

    // A picture of the setting's size whose every pixel differs from its neighbours, so that a pixel
    // under a gap that is written shows.
    void use(const Setting& setting) {
        ASSERT_TRUE(createFrameBuffer(setting.width, setting.height, nullptr));
        const ClipWindow& w = setting.window;
        setClipWindow(uint32_t(w.left), uint32_t(w.top), uint32_t(w.right), uint32_t(w.bottom));
        background.resize(size_t(setting.width) * setting.height);
        for (uint32_t i = 0; i < background.size(); i++) background[i] = uint8_t(i * 7 + i / setting.width);
    }
    void paintBackground() { std::memcpy(frameBuffer.pixels, background.data(), background.size()); }

    // Draws with `draw` and with the clipping decoder (for run-length pictures) at the corner; both must
    // leave what the reference leaves.
    template <typename Draw>
    void expectLikeTheReference(const Picture& picture, const uint8_t* runLength, int64_t x, int64_t y,
                                Draw draw) {
        SCOPED_TRACE("top-left corner (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        const std::vector<uint8_t> expected = expectedDrawing(background, picture, x, y);
        paintBackground();
        draw();
        EXPECT_EQ(framePixels(), expected);
        if (!runLength) return;
        paintBackground();
        drawRunLengthPicture(runLength, int32_t(x), int32_t(y));
        EXPECT_EQ(framePixels(), expected) << "the clipping decoder";
    }

    WorkingFolder folder;
    std::vector<uint8_t> background;
};

TEST_F(DrawingPaths, EveryFrameOfTheGameDataDrawsLikeTheReference) {
    const std::vector<Picture> banks[] = {
        fontFrames(),
        editorFrames(),
        playerFrames(),
        weaponFrames(),
        machineFrames(),
        closetFrames(),
        enemyFrames(Enemy::gunman),
    };
    for (const std::vector<Picture>& frames : banks) {
        writeBytes(folder.file("bank.spr"), encodeSpriteBank(frames));
        ASSERT_EQ(loadSpriteBank(1, "bank.spr"), 1);
        for (uint32_t f = 0; f < frames.size(); f++) {
            const Picture& picture = frames[f];
            const SpriteFrame& frame = spriteBankTable.slots[1].frames[f];
            SCOPED_TRACE("frame " + std::to_string(f + 1) + " of " + std::to_string(picture.width) + " x " +
                         std::to_string(picture.height));
            ASSERT_EQ(frame.maskedRows != nullptr, picture.width <= 16) << "narrow frames have masked rows";
            for (const Setting& setting : settings) {
                use(setting);
                for (auto [x, y] : cornersAcrossTheEdges(setting.window, picture.width, picture.height)) {
                    expectLikeTheReference(picture, frame.picture, x, y, [&] {
                        drawSprite(int32_t(x + picture.hotX), int32_t(y + picture.hotY), spriteRef(1, f + 1));
                    });
                }
            }
            if (HasFailure()) return;
        }
    }
}

TEST_F(DrawingPaths, EveryDemoBlockDrawsLikeTheReference) {
    const std::vector<BlockSource> blocks = demoBlocks();
    writeBytes(folder.file("demo.blk"), encodeBlockSet(16, 16, blocks));
    ASSERT_EQ(loadBlockSet("demo.blk"), 1);
    for (uint32_t n = 1; n <= blocks.size(); n++) {
        const BlockSource& block = blocks[n - 1];
        const BlockEntry& entry = blockSet.entries[n - 1];
        SCOPED_TRACE("block " + std::to_string(n) + (block.raw ? ", raw" : ", run-length"));
        ASSERT_EQ(entry.maskedRows != nullptr, !block.raw) << "run-length blocks have masked rows";
        for (const Setting& setting : settings) {
            use(setting);
            for (auto [x, y] : cornersAcrossTheEdges(setting.window, 16, 16)) {
                expectLikeTheReference(block.picture, block.raw ? nullptr : entry.picture, x, y,
                                       [&] { drawBlock(int32_t(x), int32_t(y), n); });
            }
        }
        if (HasFailure()) return;
    }
}

// A tall narrow picture, alternating runs and gaps, whose masked rows take 1024 values: the budget
// holds 128 of them.
const Picture tallNarrow = [] {
    Picture picture = solidPicture(16, 256, 0);
    for (uint32_t i = 0; i < picture.pixels.size(); i++)
        picture.pixels[i] = (i / 3) % 2 ? transparentPixel : int16_t(1 + i % 200);
    return picture;
}();
constexpr uint32_t copiesPastTheBudget = 160;

TEST_F(DrawingPaths, MaskedRowsStopAtTheirBudgetAndTheRestDecode) {
    ASSERT_EQ(maskedRowsValues(16, 256) * 128, maskedRowsBudget);
    use(settings[0]);
    // A bank whose records all name one picture, and a block set whose entries all do.
    const uint32_t records = 4 + 12 * copiesPastTheBudget;
    std::string bank(records, '\0');
    putU32(bank, 0, copiesPastTheBudget);
    for (uint32_t i = 0; i < copiesPastTheBudget; i++) {
        putU16(bank, 4 + 12 * i, 16);
        putU16(bank, 4 + 12 * i + 2, 256);
        putU32(bank, 4 + 12 * i + 8, records);
    }
    writeBytes(folder.file("tall.spr"), bank + encodeRunLength(tallNarrow));
    ASSERT_EQ(loadSpriteBank(1, "tall.spr"), 1);

    const uint32_t entries = 12 + 8 * copiesPastTheBudget;
    std::string set(entries, '\0'); // kind 0: run-length
    putU32(set, 0, copiesPastTheBudget);
    putU32(set, 4, 16);
    putU32(set, 8, 256);
    for (uint32_t i = 0; i < copiesPastTheBudget; i++) putU32(set, 12 + 8 * i + 4, entries);
    writeBytes(folder.file("tall.blk"), set + encodeRunLength(tallNarrow));
    ASSERT_EQ(loadBlockSet("tall.blk"), 1);

    for (uint32_t i = 0; i < copiesPastTheBudget; i++) {
        SCOPED_TRACE("copy " + std::to_string(i + 1));
        EXPECT_EQ(spriteBankTable.slots[1].frames[i].maskedRows != nullptr, i < 128);
        EXPECT_EQ(blockSet.entries[i].maskedRows != nullptr, i < 128);
    }
    // The copies with and without masked rows draw alike, crossing the top and bottom edges.
    for (uint32_t copy : {1u, copiesPastTheBudget}) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        for (int64_t y : {-100, -240}) {
            expectLikeTheReference(tallNarrow, nullptr, 24, y,
                                   [&] { drawSprite(24, int32_t(y), spriteRef(1, copy)); });
            expectLikeTheReference(tallNarrow, nullptr, 24, y, [&] { drawBlock(24, int32_t(y), copy); });
        }
    }
}

} // namespace
