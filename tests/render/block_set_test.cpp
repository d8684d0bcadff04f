// Block sets: loading (and refusing broken files) and drawing both kinds of block, clipped.
#include "render/block_set.h"

#include "render/primitives.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/picture_check.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

namespace {

// Blocks of 8 x 6, so a mix-up of width and height or of the row stride shows.
Picture rawBlock() {
    // Pixel i gets (i * 7) % 23, a value from 0 to 22 that repeats only every 23 pixels, so a
    // wrong stride shifts what is seen: pixel 7 ends row 0 with 49 % 23 = 3 and pixel 8 starts row
    // 1 with 56 % 23 = 10.
    Picture picture = solidPicture(8, 6, 0);
    for (uint32_t i = 0; i < picture.pixels.size(); i++) picture.pixels[i] = int16_t((i * 7) % 23);
    return picture;
}
// Dots are gaps of the run-length block, and the expected drawing keeps the frame underneath
// wherever they fall.
const Picture overlayBlock = pictureFromText({
    "11....11",
    "1.2222.1",
    "..2..2..",
    "..2..2..",
    "1.2222.1",
    "11....11",
});

// Each test starts from reset globals, a 320 x 200 frame buffer and set.blk loaded with block 1
// raw and block 2 run-length; TearDown resets again so no loaded set or buffer carries into the
// next test.
class BlockSetTest : public testing::Test {
  protected:
    void SetUp() override {
        resetBlockSet();
        resetFrameBuffer();
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
        writeBytes(folder.file("set.blk"), encodeBlockSet(8, 6, {{true, rawBlock()}, {false, overlayBlock}}));
        // loadBlockSet returns 1 when the set loads and 0 when it is refused.
        ASSERT_EQ(loadBlockSet("set.blk"), 1);
    }
    void TearDown() override {
        resetBlockSet();
        resetFrameBuffer();
    }

    WorkingFolder folder;
};

// Resetting empties the set and brings the block size back to 16 x 16.
TEST_F(BlockSetTest, LoadTakesTheHeader) {
    EXPECT_EQ(blockSet.count, 2u);
    EXPECT_EQ(blockSet.blockWidth, 8u);
    EXPECT_EQ(blockSet.blockHeight, 6u);
    resetBlockSet();
    EXPECT_EQ(blockSet.count, 0u);
    EXPECT_EQ(blockSet.blockWidth, 16u);
    EXPECT_EQ(blockSet.blockHeight, 16u);
}

// The window covers columns 10 to 59 and rows 20 to 49; for an 8 x 6 block, x = 6 spans columns 6
// to 13 across the left edge and x = 2 spans 2 to 9, ending just left of it, while the INT32
// corners put the block as far off as a 32-bit position allows.
TEST_F(BlockSetTest, BothKindsAreClippedToTheClipWindow) {
    setClipWindow(10, 20, 60, 50);
    struct Case {
        const char* name;
        int32_t x, y;
    } cases[] = {
        {"inside", 30, 30},           {"half left", 6, 30},         {"half right", 56, 30},
        {"half above", 30, 17},       {"half below", 30, 47},       {"over a corner", 7, 45},
        {"just left", 2, 30},         {"just right", 60, 30},       {"just above", 30, 14},
        {"just below", 30, 50},       {"far left", INT32_MIN, 30},  {"far right", INT32_MAX, 30},
        {"far above", 30, INT32_MIN}, {"far below", 30, INT32_MAX},
    };
    const Picture pictures[] = {rawBlock(), overlayBlock};
    // n counts from 1 as block numbers do, so pictures[n - 1] is the source picture of block n.
    for (uint32_t n = 1; n <= 2; n++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "block " << n << ", " << c.name);
            clearFrame(0xEE);
            std::vector<uint8_t> before = framePixels();
            drawBlock(c.x, c.y, n);
            EXPECT_EQ(framePixels(), expectedDrawing(before, pictures[n - 1], c.x, c.y));
        }
    }
}

// 0, one past the count of two and the largest number have no picture; after the buffer is
// released the draw must return without touching any pixels.
TEST_F(BlockSetTest, NumbersWithoutAPictureDrawNothing) {
    clearFrame(0xEE);
    std::vector<uint8_t> before = framePixels();
    for (uint32_t n : {0u, 3u, 0xFFFFFFFFu}) drawBlock(30, 30, n);
    EXPECT_EQ(framePixels(), before);
    releaseFrameBuffer();
    drawBlock(30, 30, 1); // not ready: returns at once
}

// A load that cannot open its file returns 0 but leaves the two-block set in place and still
// drawable.
TEST_F(BlockSetTest, AFailedOpenKeepsTheCurrentSet) {
    // A folder by the block set's name cannot be opened as a file either.
    std::filesystem::create_directory(folder.file("folder.blk"));
    for (const char* path : {"missing.blk", "folder.blk"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loadBlockSet(path), 0);
        EXPECT_EQ(blockSet.count, 2u);
        clearFrame(0xEE);
        drawBlock(30, 30, 1);
        // A frame still wholly 0xEE would mean block 1 drew nothing.
        EXPECT_NE(framePixels(), std::vector<uint8_t>(320 * 200, 0xEE));
    }
}

// Entries are 8 bytes each from byte 12, so the two offsets sit at 16 and 24; every broken file
// empties the set but keeps the block width it had.
TEST_F(BlockSetTest, BrokenFilesAreRefusedAndLeaveNoSet) {
    // Two blocks: the raw one at byte 28 (48 bytes), the run-length one at 76.
    const std::string good = encodeBlockSet(8, 6, {{true, rawBlock()}, {false, overlayBlock}});
    // With the raw block last, dropping the final byte cuts into the raw picture.
    const std::string rawLast = encodeBlockSet(8, 6, {{false, overlayBlock}, {true, rawBlock()}});
    const std::string overlay = encodeRunLength(overlayBlock);
    struct Case {
        const char* name;
        std::function<std::string()> make;
    } cases[] = {
        {"empty file", [] { return std::string(); }},
        {"header cut short", [&] { return good.substr(0, 11); }},
        {"width 0", [&] { return withU32(good, 4, 0); }},
        {"height 0", [&] { return withU32(good, 8, 0); }},
        {"entries past the end", [&] { return withU32(good, 0, 1000); }},
        {"count near 2^32", [&] { return withU32(good, 0, 0xFFFFFFFFu); }},
        {"offset at the end", [&] { return withU32(good, 16, uint32_t(good.size())); }},
        {"offset far outside", [&] { return withU32(good, 24, 0xFFFFFFF0u); }},
        {"raw picture cut short", [&] { return rawLast.substr(0, rawLast.size() - 1); }},
        {"raw picture larger than the file", [&] { return withU32(good, 8, 0x40000000u); }},
        {"huge block size",
         [&] {
             // Both block sizes set to 0xFFFFFFFF, whose product needs far more than 32 bits.
             std::string b = good;
             putU32(b, 4, 0xFFFFFFFFu);
             putU32(b, 8, 0xFFFFFFFFu);
             return b;
         }},
        {"run past the width", [&] { return withU32(good, 4, 7); }},
        {"rows missing", [&] { return good.substr(0, 76) + overlay.substr(0, 20) + std::string(1, '\0'); }},
        {"no closing byte", [&] { return good.substr(0, good.size() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good set is reloaded first, so a count of 0 after the failed load shows that the
        // failure emptied a loaded set.
        writeBytes(folder.file("set.blk"), good);
        ASSERT_EQ(loadBlockSet("set.blk"), 1);
        writeBytes(folder.file("broken.blk"), c.make());
        EXPECT_EQ(loadBlockSet("broken.blk"), 0);
        EXPECT_EQ(blockSet.count, 0u);
        EXPECT_EQ(blockSet.blockWidth, 8u) << "the size keeps its last value";
        clearFrame(0xEE);
        drawBlock(30, 30, 1);
        // (30, 30) lies inside block 1's 8 x 6 area, so it stays 0xEE only if nothing was drawn.
        EXPECT_EQ(frameBuffer.pixels[30 * 320 + 30], 0xEE);
    }
}

} // namespace
