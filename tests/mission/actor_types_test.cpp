// Actor types: names, computers, direction rounding, the picture rule of each row, and the screen
// point of a map cell.
#include "editor/editor_state.h"
#include "mission/actor_types.h"
#include "objects/object_screen.h"
#include "render/primitives.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/picture_check.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(ActorTypes, NamesAndComputers) {
    EXPECT_STREQ(actorTypeName(0), "NONE");
    EXPECT_STREQ(actorTypeName(23), "PISTOLMAN");
    EXPECT_STREQ(actorTypeName(53), "TRAP BEAM (TO PROTECT THE SERVER ROOM)");
    EXPECT_STREQ(actorTypeName(63), "SCANNER");
    EXPECT_STREQ(actorTypeName(64), "UNKNOWN");
    EXPECT_STREQ(actorTypeName(-1), "UNKNOWN");
    for (ActorType type = -2; type < 70; type++)
        EXPECT_EQ(isComputerType(type), type >= 5 && type <= 15) << type;
}

TEST(ActorTypes, DirectionIsTheNearestEighth) {
    const struct {
        int32_t angle, index;
    } cases[] = {{0, 0},    {63, 0},  {64, 1},  {191, 1},  {192, 2},       {896, 7},       {960, 0},
                 {1023, 0}, {-64, 0}, {-65, 0}, {-192, 7}, {1024 + 64, 1}, {INT32_MAX, 0}, {INT32_MIN, 1}};
    for (const auto& c : cases) EXPECT_EQ(actorDirectionIndex(c.angle), c.index) << c.angle;
}

// The actor slots hold the readable actor bank, whose every frame is one pixel of its own colour on
// its drawing point, so the pixel at the drawing point tells which frame was drawn.
class DrawActorTest : public ReadableScreenTest {
  protected:
    // The frame drawn at (50, 50), or 0 when none was.
    int drawnFrame(ActorType type, int32_t direction) {
        clearFrame(0);
        drawActor(50, 50, type, direction);
        return pictureAt(actorBank, 50, 50);
    }
};

TEST_F(DrawActorTest, FrameRules) {
    const struct {
        ActorType type;
        int32_t direction, frame;
    } cases[] = {
        {1, 3, 1 + 33}, {2, 5, 30},  {4, 6, 33},  {5, 2, 3},    {13, 7, 89},  {15, 7, 98},
        {22, 2, 23},    {23, 3, 25}, {29, 4, 98}, {31, 1, 68},  {53, 5, 101}, {53, 4, 101},
        {56, 3, 76},    {57, 6, 76}, {58, 7, 88}, {37, 0, 106}, {63, 2, 116},
    };
    for (const auto& c : cases) EXPECT_EQ(drawnFrame(c.type, c.direction), c.frame) << "type " << c.type;
}

TEST_F(DrawActorTest, TypesWithoutAPictureDrawNothing) {
    for (ActorType type : {0, 3, 17, 18, 45, 64, -1, INT32_MIN, INT32_MAX}) {
        clearFrame(0);
        drawActor(50, 50, type, 0);
        EXPECT_EQ(framePixels(), std::vector<uint8_t>(320 * 200, 0)) << "type " << type;
    }
}

TEST_F(DrawActorTest, TheArrowIsOnePixelOfColourSix) {
    clearFrame(0);
    drawActor(7, 9, 62, 3);
    std::vector<uint8_t> expected(320 * 200, 0);
    expected[9 * 320 + 7] = 6;
    EXPECT_EQ(framePixels(), expected);
    drawActor(-1, 9, 62, 3); // clipped like any drawing
    EXPECT_EQ(framePixels(), expected);
}

TEST(ObjectScreenPoint, CentreOfTheCellInsideTheWindow) {
    resetEditorState();
    int32_t x = 0, y = 0;
    EXPECT_TRUE(objectScreenPoint(1, 1, &x, &y));
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 24);
    editor.viewX = 16 * 21 + 8 - 336; // the point lands on x = 336: outside
    EXPECT_FALSE(objectScreenPoint(21, 5, &x, &y));
    editor.viewX = 16 * 0 + 8 + 16; // x = -16: inside
    EXPECT_TRUE(objectScreenPoint(0, 5, &x, &y));
    EXPECT_EQ(x, -16);
    editor.viewX = 0;
    editor.viewY = 0;
    EXPECT_TRUE(objectScreenPoint(5, 12, &x, &y)); // y = 200: inside up to 215
    EXPECT_FALSE(objectScreenPoint(5, 13, &x, &y));
    EXPECT_FALSE(objectScreenPoint(INT32_MAX, INT32_MAX, &x, &y));
    resetEditorState();
}

// The window worked out once per frame must take exactly the cells objectScreenPoint takes: every
// cell near the four edges, for views on and off the block grid, left of the map and at the ends of
// the 32-bit range.
TEST(ObjectScreenPoint, CellWindowTakesTheSameCells) {
    const int32_t views[] = {0, 5, 15, 16, 17, -1, -16, -17, -100, 1531, INT32_MAX, INT32_MIN, INT32_MAX - 7};
    for (int32_t viewX : views) {
        for (int32_t viewY : views) {
            resetEditorState();
            editor.viewX = viewX;
            editor.viewY = viewY;
            const ObjectCellWindow window = objectCellWindow();
            // The cells around the window's corners, and the extreme cells.
            const int64_t originX = int64_t(viewX) / 16, originY = int64_t(viewY) / 16;
            std::vector<int32_t> xs = {0, 1, INT32_MIN, INT32_MAX}, ys = xs;
            for (int64_t d = -4; d <= 26; d++) {
                if (originX + d >= INT32_MIN && originX + d <= INT32_MAX) xs.push_back(int32_t(originX + d));
                if (originY + d >= INT32_MIN && originY + d <= INT32_MAX) ys.push_back(int32_t(originY + d));
            }
            int32_t inside = 0;
            for (int32_t x : xs) {
                for (int32_t y : ys) {
                    int32_t sx, sy;
                    const bool plain = objectScreenPoint(x, y, &sx, &sy);
                    ASSERT_EQ(cellInWindow(window, x, y), plain)
                        << "view " << viewX << "," << viewY << " cell " << x << "," << y;
                    inside += plain;
                }
            }
            if (viewX >= 0 && viewX < INT32_MAX - 400 && viewY >= 0 && viewY < INT32_MAX - 300) {
                EXPECT_GT(inside, 0) << "view " << viewX << "," << viewY;
            }
        }
    }
    resetEditorState();
}

} // namespace
