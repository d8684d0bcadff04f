// The frame buffer's clip window, clearing, pixels and lines.
#include "render/primitives.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;

// Each test gets a 320 x 200 buffer; passing nullptr has createFrameBuffer use pixels of its own
// rather than lent ones.
class FrameBufferTest : public testing::Test {
  protected:
    void SetUp() override {
        resetFrameBuffer();
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    }
    void TearDown() override { resetFrameBuffer(); }

    // Collects every (x, y) holding the given colour, 9 by default, the colour the drawing tests
    // paint with.
    Points painted(uint8_t colour = 9) const {
        Points points;
        for (uint32_t y = 0; y < frameBuffer.height; y++)
            for (uint32_t x = 0; x < frameBuffer.width; x++)
                if (frameBuffer.pixels[y * frameBuffer.width + x] == colour) points.insert({int(x), int(y)});
        return points;
    }
};

// A fresh buffer is cleared to 0 and its clip window is the whole 320 x 200.
TEST_F(FrameBufferTest, CreateClearsAndTakesTheWholePicture) {
    EXPECT_TRUE(frameBuffer.ready);
    EXPECT_EQ(currentClipWindow().left, 0);
    EXPECT_EQ(currentClipWindow().right, 320);
    EXPECT_EQ(currentClipWindow().bottom, 200);
    EXPECT_TRUE(painted(0).size() == 320u * 200u);
}

// Creating again over lent pixels clears them and draws straight into them; releasing leaves them
// in place.
TEST_F(FrameBufferTest, LentPixelsAreDrawnInto) {
    std::vector<uint8_t> lent(32 * 4, 0xAA);
    ASSERT_TRUE(createFrameBuffer(32, 4, lent.data()));
    EXPECT_EQ(frameBuffer.ownedBlock, nullptr);
    EXPECT_EQ(lent[5], 0); // cleared
    plotPixel(3, 1, 7);
    EXPECT_EQ(lent[32 + 3], 7);
    releaseFrameBuffer();
    EXPECT_EQ(lent[32 + 3], 7); // a lent block is not the frame buffer's to free
}

TEST_F(FrameBufferTest, DrawingWithoutAPictureTouchesNothing) {
    releaseFrameBuffer();
    clearFrame(3);
    plotPixel(1, 1, 3);
    drawLine(0, 0, 10, 10, 3);
    EXPECT_FALSE(frameBuffer.ready);
    EXPECT_EQ(frameBuffer.pixels, nullptr);
}

// Each invalid call leaves the last valid window: right 321 exceeds the width, 10 to 10 is empty,
// uint32_t(-1) is a left past any width, and a left of 320 equals the right.
TEST_F(FrameBufferTest, ClipWindowTakesOnlyValidRectangles) {
    setClipWindow(0, 0, 320, 200);
    EXPECT_EQ(currentClipWindow().right, 320);
    setClipWindow(0, 0, 321, 200);
    setClipWindow(10, 10, 10, 20);
    setClipWindow(uint32_t(-1), 0, 100, 100);
    setClipWindow(320, 0, 320, 100);
    EXPECT_EQ(currentClipWindow().left, 0);
    EXPECT_EQ(currentClipWindow().top, 0);
    EXPECT_EQ(currentClipWindow().right, 320);
    EXPECT_EQ(currentClipWindow().bottom, 200);
    setClipWindow(10, 20, 30, 40);
    EXPECT_EQ(currentClipWindow().left, 10);
    EXPECT_EQ(currentClipWindow().bottom, 40);
}

TEST_F(FrameBufferTest, ClearFillsEveryPixelIgnoringTheClip) {
    setClipWindow(10, 10, 20, 20);
    clearFrame(9);
    EXPECT_EQ(painted().size(), 320u * 200u);
}

// Right and bottom are exclusive: columns 320 and -1 and row 200 are dropped while (319, 199) is
// kept.
TEST_F(FrameBufferTest, PixelsOutsideTheClipAreDropped) {
    plotPixel(320, 0, 9);
    plotPixel(-1, 0, 9);
    plotPixel(0, 200, 9);
    plotPixel(319, 199, 9);
    EXPECT_EQ(painted(), (Points{{319, 199}}));
}

// For 0,0 to 4,2 the y at x = 3 is 3 * 2 / 4 = 1; leftwards, x = 1 gives 2 + (3 * -2) / 4 = 2 - 1
// = 1, rounding toward zero.
TEST_F(FrameBufferTest, LinesCoverTheirEndPointsAsStepped) {
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},          // rightwards: end point left out
        {14, 5, 10, 5, {{14, 5}, {13, 5}, {12, 5}, {11, 5}, {10, 5}}}, // leftwards: end point drawn
        {7, 7, 7, 7, {{7, 7}}},
        {5, 0, 5, 3, {{5, 0}, {5, 1}, {5, 2}}},
        {5, 3, 5, 0, {{5, 3}, {5, 2}, {5, 1}, {5, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},         // y = (x * 2) / 4, truncated
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}}, // y = 2 + ((4 - x) * -2) / 4, toward zero
        {-5, -5, -1, -20, {}},                                  // wholly outside
    };
    for (const Case& c : cases) {
        clearFrame(0);
        drawLine(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(painted(), c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST_F(FrameBufferTest, LinesAreClippedAtTheWindowEdges) {
    setClipWindow(10, 10, 20, 20);
    // Starts left of the window: the first column drawn is the left edge, with the formula's y.
    drawLine(0, 10, 30, 16, 9);
    Points expected;
    // y is measured from the line's start (0, 10), not from the edge: at x = 10 it is 10 + 60 / 30
    // = 12.
    for (int x = 10; x < 20; x++) expected.insert({x, 10 + x * 6 / 30});
    EXPECT_EQ(painted(), expected);

    clearFrame(0);
    drawLine(15, 0, 15, 100, 9); // y-major, leaves through the bottom
    expected.clear();
    for (int y = 10; y < 20; y++) expected.insert({15, y});
    EXPECT_EQ(painted(), expected);

    clearFrame(0);
    drawLine(25, 5, 5, 25, 9); // leftwards from outside the right edge: starts at right - 1
    expected.clear();
    // At x = 19 the line is at y = 5 + 6 = 11, inside the window; at x = 10 it reaches y = 20,
    // past the bottom, and is dropped.
    for (int x = 19; x >= 10; x--) {
        int y = 5 + (25 - x) * 20 / 20;
        if (y >= 10 && y < 20) expected.insert({x, y});
    }
    EXPECT_EQ(painted(), expected);
}

// Both spans exceed the int32 range; one full row of 320 pixels and one full column of 200 must
// still be drawn.
TEST_F(FrameBufferTest, FarEndPointsDoNotOverflow) {
    drawLine(-2000000000, 100, 2000000000, 100, 9);
    EXPECT_EQ(painted().size(), 320u);
    clearFrame(0);
    drawLine(160, 2147483647, 160, -2147483647 - 1, 9);
    EXPECT_EQ(painted().size(), 200u);
}

} // namespace
