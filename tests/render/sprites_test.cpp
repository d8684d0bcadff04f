// Sprite banks: loading (and refusing broken files), frame lookup, hot spots and clipping.
#include "render/sprites.h"

#include "platform/resource_file.h"
#include "render/primitives.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/picture_check.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Colour 0 inside runs, gaps inside and at the ends of rows, an empty row, and a row of one run
// across the whole width.
const Picture sampleFrame = pictureFromText({
    "123456789abc",
    "1..0..2...3.",
    "............",
    "00001111..22",
    ".....4......",
    "555555555555",
    "6.6.6.6.6.6.",
    "..77..77..77",
    "8..........8",
    "99999.99999.",
});
// Rows longer than the longest run, so each row is encoded as several runs.
const Picture wideFrame = solidPicture(200, 3, 7);

// Frame 1 is the 12 x 10 sample with hot spot (4, 8), frame 2 a 3 x 2 picture with the negative
// hot spot (-3, -2), frame 3 the 200 x 3 wide frame.
std::vector<Picture> sampleBankFrames() {
    return {withHotSpot(sampleFrame, 4, 8), pictureFromText({"12.", ".34"}, -3, -2), wideFrame};
}

// Each test begins with this bank loaded into slot 3 of a freshly reset table and a 320 x 200
// buffer.
class SpriteBankTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSpriteBanks();
        resetFrameBuffer();
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
        writeBytes(folder.file("bank.spr"), encodeSpriteBank(sampleBankFrames()));
        ASSERT_EQ(loadSpriteBank(3, "bank.spr"), 1);
    }
    void TearDown() override {
        resetSpriteBanks();
        resetFrameBuffer();
    }

    WorkingFolder folder;
};

// spriteFrameInfo leaves its answer in frameMetrics rather than returning it, and hot spots keep
// their sign.
TEST_F(SpriteBankTest, FramesCarryTheirSizeAndSignedHotSpot) {
    spriteFrameInfo(spriteRef(3, 1));
    EXPECT_EQ(frameMetrics.width, 12);
    EXPECT_EQ(frameMetrics.height, 10);
    EXPECT_EQ(frameMetrics.hotX, 4);
    EXPECT_EQ(frameMetrics.hotY, 8);
    spriteFrameInfo(spriteRef(3, 2));
    EXPECT_EQ(frameMetrics.width, 3);
    EXPECT_EQ(frameMetrics.height, 2);
    EXPECT_EQ(frameMetrics.hotX, -3);
    EXPECT_EQ(frameMetrics.hotY, -2);
}

TEST_F(SpriteBankTest, ReferencesToAbsentFramesDrawNothingAndMeasureZero) {
    // Frame 0, frame 4 of a three-frame bank, the empty slot 4, slot 256 of a 256-slot table and a
    // raw reference value name no frame.
    const SpriteRef absent[] = {spriteRef(3, 0), spriteRef(3, 4), spriteRef(4, 1), spriteRef(256, 1),
                                0xFFFF0001u};
    for (SpriteRef ref : absent) {
        SCOPED_TRACE(ref);
        // The metrics are first set from frame 1 so that the check after drawing shows whether
        // drawing an absent frame changed them.
        spriteFrameInfo(spriteRef(3, 1));
        clearFrame(0xEE);
        std::vector<uint8_t> before = framePixels();
        drawSprite(100, 100, ref);
        EXPECT_EQ(framePixels(), before);
        EXPECT_EQ(frameMetrics.width, 12) << "drawing an absent frame keeps the metrics";
        spriteFrameInfo(ref);
        EXPECT_EQ(frameMetrics.width, 0);
        EXPECT_EQ(frameMetrics.height, 0);
        EXPECT_EQ(frameMetrics.hotX, 0);
        EXPECT_EQ(frameMetrics.hotY, 0);
    }
}

// drawSprite subtracts the hot spot: (100, 50) minus (4, 8) puts the top-left corner at (96, 42).
TEST_F(SpriteBankTest, HotSpotLandsOnTheDrawingPosition) {
    clearFrame(0xEE);
    std::vector<uint8_t> before = framePixels();
    drawSprite(100, 50, spriteRef(3, 1));
    EXPECT_EQ(frameBuffer.pixels[42 * 320 + 96], 1) << "top-left pixel at (96, 42)";
    EXPECT_EQ(framePixels(), expectedDrawing(before, sampleFrame, 96, 42));

    // Zeroing the metrics first shows that drawing sets them; with hot spot (-3, -2) the top-left
    // 1 of frame 2 lands at (103, 52).
    spriteFrameInfo(0);
    drawSprite(100, 50, spriteRef(3, 2));
    EXPECT_EQ(frameMetrics.hotX, -3) << "drawing sets the metrics";
    EXPECT_EQ(frameBuffer.pixels[52 * 320 + 103], 1);
}

TEST_F(SpriteBankTest, DrawingIsClippedToTheClipWindow) {
    // Window columns 10 to 59 and rows 20 to 49.
    setClipWindow(10, 20, 60, 50);
    // Frame 1 at top 11 spans rows 11 to 20, so only its last row shows; at top 10 it ends on row
    // 19, just outside; frame 3 at -150 spans columns -150 to 49 and ends inside.
    struct Case {
        const char* name;
        uint32_t frame;
        int32_t left, top; // the picture's top-left corner
    } cases[] = {
        {"inside", 1, 30, 30},
        {"half above the top", 1, 30, 15},
        {"one row in at the top", 1, 30, 11},
        {"just above the top", 1, 30, 10},
        {"straddling the left edge", 1, 5, 30},
        {"just left of the window", 1, -2, 30},
        {"straddling the right edge", 1, 55, 30},
        {"just right of the window", 1, 60, 30},
        {"straddling the bottom edge", 1, 30, 45},
        {"just below the window", 1, 30, 50},
        {"over a corner", 1, 54, 44},
        {"runs across the whole window", 3, 0, 48},
        {"runs from far left", 3, -150, 20},
        {"far off to the left", 1, INT32_MIN + 4, 30},
        {"far off to the right", 1, INT32_MAX, 30},
        {"far off above", 1, 30, INT32_MIN + 8},
        {"far off below", 1, 30, INT32_MAX},
    };
    // Indexed by frame number; entries 0 and 2 are not used by any case.
    const Picture* pictures[] = {nullptr, &sampleFrame, nullptr, &wideFrame};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spriteFrameInfo(spriteRef(3, c.frame));
        // Adding the hot spot makes drawSprite's subtraction land the corner at (left, top);
        // int64_t holds sums beyond the 32-bit range.
        int64_t x = int64_t(c.left) + frameMetrics.hotX, y = int64_t(c.top) + frameMetrics.hotY;
        if (x > INT32_MAX || y > INT32_MAX) x = y = INT32_MAX; // keep the call inside 32 bits
        clearFrame(0xEE);
        std::vector<uint8_t> before = framePixels();
        drawSprite(int32_t(x), int32_t(y), spriteRef(3, c.frame));
        EXPECT_EQ(framePixels(),
                  expectedDrawing(before, *pictures[c.frame], x - frameMetrics.hotX, y - frameMetrics.hotY));
    }
}

// With no buffer, drawing frame 1 must return before setting the metrics, so the width stays frame
// 2's 3, and the run-length decoder must return at once as well.
TEST_F(SpriteBankTest, NothingIsDrawnWhileTheFrameBufferIsNotReady) {
    releaseFrameBuffer();
    spriteFrameInfo(spriteRef(3, 2));
    drawSprite(100, 50, spriteRef(3, 1));
    EXPECT_EQ(frameMetrics.width, 3);
    drawRunLengthPicture(spriteBankTable.slots[3].frames[0].picture, 0, 0);
}

// A failed load, whether the file is missing or only two bytes long, shorter than the 4-byte
// count, frees the slot's block, so frame 1 no longer draws at (96, 42).
TEST_F(SpriteBankTest, FailedLoadsEmptyTheSlot) {
    EXPECT_EQ(loadSpriteBank(3, "missing.spr"), 0);
    EXPECT_EQ(spriteBankTable.slots[3].block, nullptr);
    clearFrame(0xEE);
    drawSprite(100, 50, spriteRef(3, 1));
    EXPECT_EQ(frameBuffer.pixels[42 * 320 + 96], 0xEE);

    ASSERT_EQ(loadSpriteBank(3, "bank.spr"), 1);
    writeBytes(folder.file("short.spr"), "\x01\x00");
    EXPECT_EQ(loadSpriteBank(3, "short.spr"), 0);
    EXPECT_EQ(spriteBankTable.slots[3].block, nullptr);
}

// Zero-width and zero-height frames load and draw nothing, yet drawing frame 2 still sets the
// metrics to its 4 x 0.
TEST_F(SpriteBankTest, FramesWithoutWidthOrHeightAreValidAndDrawNothing) {
    // Frame 1 has no columns (three rows that end at once), frame 2 no rows; frame 3 beside them draws.
    writeBytes(folder.file("empty.spr"),
               encodeSpriteBank({solidPicture(0, 3, 1), solidPicture(4, 0, 1), pictureFromText({"5"})}));
    ASSERT_EQ(loadSpriteBank(3, "empty.spr"), 1);
    clearFrame(0xEE);
    const std::vector<uint8_t> before = framePixels();
    for (uint32_t frame : {1u, 2u}) {
        drawSprite(100, 50, spriteRef(3, frame));
        EXPECT_EQ(framePixels(), before) << "frame " << frame;
    }
    EXPECT_EQ(frameMetrics.width, 4); // drawing still reports the frame's size
    EXPECT_EQ(frameMetrics.height, 0);
    drawSprite(100, 50, spriteRef(3, 3));
    EXPECT_EQ(frameBuffer.pixels[50 * 320 + 100], 5);
}

// The table has 256 slots, so 256 and -1 are refused and 255 is the last that loads; freeing slot
// 256 is ignored.
TEST_F(SpriteBankTest, SlotsOutsideTheTableAreRefused) {
    EXPECT_EQ(spriteBankTable.slotCount, 256);
    EXPECT_EQ(loadSpriteBank(256, "bank.spr"), 0);
    EXPECT_EQ(loadSpriteBank(-1, "bank.spr"), 0);
    EXPECT_EQ(loadSpriteBank(255, "bank.spr"), 1);
    freeSpriteBank(256); // out of range: nothing happens
    freeSpriteBank(255);
    EXPECT_EQ(spriteBankTable.slots[255].block, nullptr);
}

// Only the first nonzero count creates the table: 0 leaves it absent, 4 makes four slots, and 256
// afterwards changes nothing, so slot 4 is then out of range.
TEST(SpriteBankTable, IsCreatedOnceWithTheCountAsked) {
    resetSpriteBanks();
    allocateSpriteSlots(0);
    EXPECT_EQ(spriteBankTable.slots, nullptr);
    allocateSpriteSlots(4);
    EXPECT_EQ(spriteBankTable.slotCount, 4);
    allocateSpriteSlots(256);
    EXPECT_EQ(spriteBankTable.slotCount, 4);
    WorkingFolder folder;
    writeBytes(folder.file("bank.spr"), encodeSpriteBank(sampleBankFrames()));
    EXPECT_EQ(loadSpriteBank(4, "bank.spr"), 0);
    EXPECT_EQ(loadSpriteBank(3, "bank.spr"), 1);
    resetSpriteBanks();
}

// A bank is a 4-byte count, then 12-byte records with width and height as 16-bit values at 0 and 2
// and the picture offset at 8; good is 33 bytes, its picture bytes 16 to 32.
TEST_F(SpriteBankTest, BrokenFilesAreRefusedAtLoad) {
    // One frame of 4 x 3 whose picture starts right after its record, at byte 16.
    const std::string good = encodeSpriteBank({pictureFromText({"1234", ".5..", "6..7"})});
    // Frame 1's record starts right after the count, at 4, and its picture after that record, at 4
    // + 12 = 16.
    const size_t record = 4, picture = 16;
    // In twoFrames frame 2's record starts at 16, so writing 1 there makes its width 1, narrower
    // than its rows; its picture begins at byte 37.
    const std::string twoFrames = encodeSpriteBank({solidPicture(2, 2, 1), pictureFromText({"12", "34"})});
    // Each is refused with the reason standard error gives below the start-up message.
    struct Case {
        const char* name;
        std::function<std::string()> make;
        // The text describeProblem must give after the file name and ": "; the count case shows
        // sizes reaching 4 + 12 * 4294967295 = 51539607544 bytes, past 32 bits.
        const char* reason;
    } cases[] = {
        {"empty file", [] { return std::string(); }, "empty"},
        {"count cut short", [&] { return good.substr(0, 3); },
         "too short at byte 3: the frame count takes 4 bytes"},
        {"records past the end", [&] { return withU32(good, 0, 1000); },
         "too short at byte 33: the records of its 1000 frames end at byte 12004"},
        {"count near 2^32", [&] { return withU32(good, 0, 0xFFFFFFFFu); },
         "too short at byte 33: the records of its 4294967295 frames end at byte 51539607544"},
        {"offset at the end", [&] { return withU32(good, record + 8, uint32_t(good.size())); },
         "frame 1's picture begins at byte 33, outside the file (33 bytes)"},
        {"offset far outside", [&] { return withU32(good, record + 8, 0xFFFFFFF0u); },
         "frame 1's picture begins at byte 4294967280, outside the file (33 bytes)"},
        {"last row never ends", [&] { return good.substr(0, good.size() - 2); },
         "too short at byte 31: frame 1's picture (from byte 16) runs past the end"},
        {"no closing byte", [&] { return good.substr(0, good.size() - 1); },
         "too short at byte 32: frame 1's picture (from byte 16) runs past the end"},
        {"run data past the end", [&] { return good.substr(0, picture + 3); },
         "too short at byte 19: frame 1's picture (from byte 16) runs past the end"},
        {"run past the width", [&] { return withU16(good, record, 3); },
         "frame 1's picture (from byte 16): row 1 is wider than the frame's width of 3 at byte 16"},
        {"gap past the width",
         [&] {
             std::string b = good.substr(0, picture) + "\x85\xFF\xFF\xFF" + std::string(1, '\0');
             return b;
         },
         "frame 1's picture (from byte 16): row 1 is wider than the frame's width of 4 at byte 16"},
        {"fewer rows than the height", [&] { return withU16(good, record + 2, 4); },
         "frame 1's picture (from byte 16) ends after 3 of the frame's 4 rows at byte 32"},
        {"more rows than the height", [&] { return withU16(good, record + 2, 2); },
         "frame 1's picture (from byte 16) has more rows than the frame's height of 2 at byte 31"},
        {"width 0 with ink in its rows", [&] { return withU16(good, record, 0); },
         "frame 1's picture (from byte 16): row 1 is wider than the frame's width of 0 at byte 16"},
        {"height 0 with rows", [&] { return withU16(good, record + 2, 0); },
         "frame 1's picture (from byte 16) has more rows than the frame's height of 0 at byte 16"},
        {"second frame broken", [&] { return withU16(twoFrames, 16, 1); },
         "frame 2's picture (from byte 37): row 1 is wider than the frame's width of 1 at byte 37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good bank is reloaded each time, so an empty slot after the failure shows that the
        // failed load freed it.
        ASSERT_EQ(loadSpriteBank(3, "bank.spr"), 1);
        writeBytes(folder.file("broken.spr"), c.make());
        DataFileProblem problem;
        EXPECT_EQ(loadSpriteBank(3, "broken.spr", &problem), 0);
        EXPECT_EQ(spriteBankTable.slots[3].block, nullptr);
        EXPECT_EQ(describeProblem(problem), std::string("broken.spr: ") + c.reason);
    }
    // The same bytes left unchanged load, so each refusal above comes from its own change.
    writeBytes(folder.file("good.spr"), good);
    EXPECT_EQ(loadSpriteBank(3, "good.spr"), 1) << "the unbroken file loads";
}

} // namespace
