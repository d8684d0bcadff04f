// The steps of a pass of the main loop: keys, the pointer, scrolling, mode switching, block selection.
#include "layers/layer_geometry.h"
#include "mission/mission.h"
#include "objects/closet_editor.h"
#include "objects/stairs_editor.h"
#include "platform/input.h"
#include "shell/main_loop.h"
#include "tests/support/editor_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Each test first runs the base setup, then resets the mission, so the layer headers, block count
// and other mission fields a test changes start from the same reset values every time.
class MainLoopSteps : public EditorProcessTest {
  protected:
    void SetUp() override {
        EditorProcessTest::SetUp();
        resetMission();
    }
};

// Keys 30 and 59 are pending beside 42, 54 and 255. The second call gives 59, not 30 again, so
// taking a key clears only that one entry and leaves the others for later calls.
TEST_F(MainLoopSteps, TakeKeyGivesTheLowestPendingKeyOnePerCall) {
    input.keyState[59] = 1;
    input.keyState[30] = 1;
    input.keyState[42] = 1;
    input.keyState[54] = 1;
    input.keyState[255] = 1;
    EXPECT_EQ(takeKey(), 30);
    EXPECT_EQ(input.keyState[59], 1); // still waiting for a later pass
    EXPECT_EQ(takeKey(), 59);
    EXPECT_EQ(takeKey(), 0); // the Shift keys and entry 255 are never taken
    EXPECT_EQ(input.keyState[42], 1);
    EXPECT_EQ(input.keyState[54], 1);
}

// With lastTime 0 and the clock far ahead, many ticks have passed, but waitFrame gives back no
// more than 5, so a long stall catches up by at most five ticks' worth.
TEST_F(MainLoopSteps, WaitFrameCapsTheTickCount) {
    input.frameTimer.lastTime = 0;
    simSetClock(10000); // 704 ticks since the counter's zero
    EXPECT_EQ(waitFrame(), 5);
}

// Each case is startX, startY, dx, dy, then the expected x and y. The INT32_MAX and INT32_MIN case
// checks that a huge move is held at 319 and 0 instead of wrapping around.
TEST_F(MainLoopSteps, PointerStaysOnThePicture) {
    struct Case {
        int32_t startX, startY, dx, dy, x, y;
    } cases[] = {
        {160, 100, 1000, 1000, 319, 199}, {160, 100, -1000, -1000, 0, 0},
        {318, 198, 1, 1, 319, 199},       {318, 198, 2, 2, 319, 199},
        {10, 10, -3, 4, 7, 14},           {160, 100, INT32_MAX, INT32_MIN, 319, 0},
    };
    for (const Case& c : cases) {
        editor.cursorX = c.startX;
        editor.cursorY = c.startY;
        editor.mouseDX = c.dx;
        editor.mouseDY = c.dy;
        movePointer();
        EXPECT_EQ(editor.cursorX, c.x);
        EXPECT_EQ(editor.cursorY, c.y);
    }
}

// Each layer's limit is (cells × 16 − screen) × divisor, with a screen of 320 by 208, and the
// largest over all layers wins.
TEST_F(MainLoopSteps, ViewLimitsOverAllLayers) {
    int32_t maxX, maxY;
    viewLimits(&maxX, &maxY);
    EXPECT_EQ(maxX, 0); // two 20 x 13 layers fit the screen: the view cannot move
    EXPECT_EQ(maxY, 0);

    // Worked example: x is (40 × 16 − 320) × 2 = 640, and y is (20 × 16 − 208) × 1 = 112.
    mission.layers[0].header = {40, 20, 2, 1, 0, 0};
    viewLimits(&maxX, &maxY);
    EXPECT_EQ(maxX, 640);
    EXPECT_EQ(maxY, 112);

    mission.layers[2].header = {100, 100, 0, 0, 0, 0}; // divisor 0 adds nothing
    mission.layers[3].header = {100, 0, 1, 1, 0, 0};   // an absent layer adds nothing
    mission.layers[1].header = {60, 60, -1, -1, 0, 0}; // larger than a screen: a negative limit
    viewLimits(&maxX, &maxY);
    // The new layers add only zero or negative limits, so layer 0's values stay the largest.
    EXPECT_EQ(maxX, 640);
    EXPECT_EQ(maxY, 112);

    // Smaller than a screen with divisor -1, the product of two negatives raises the limits.
    mission.layers[1].header = {10, 5, -1, -1, 0, 0};
    mission.layers[0].header = {20, 13, 1, 1, 0, 0};
    viewLimits(&maxX, &maxY);
    // Layer 0 now gives 0 and 0, while layer 1 gives (160)(−1)(−1)... as 160 and 128, so layer 1
    // decides the limits.
    EXPECT_EQ(maxX, (320 - 10 * 16) * 1);
    EXPECT_EQ(maxY, (208 - 5 * 16) * 1);

    // 520 × 16 − 320 = 8000, and 8000 × 127 = 1,016,000, which still fits in int32.
    mission.layers[3].header = {520, 520, 127, 127, 0, 0};
    viewLimits(&maxX, &maxY);
    EXPECT_EQ(maxX, (520 * 16 - 320) * 127);
    EXPECT_EQ(maxY, (520 * 16 - 208) * 127);
}

// With the pointer at 319,199 at the edge, each tick moves the view 4 pixels, so 3 ticks move it
// 12.
TEST_F(MainLoopSteps, EdgeScrollingMovesFourPixelsPerTick) {
    mission.layers[0].header = {40, 20, 1, 1, 0, 0}; // limits 320 and 112
    editor.cursorX = 319;
    editor.cursorY = 199;
    editor.ticks = 3;
    scrollView();
    EXPECT_EQ(editor.viewX, 12);
    EXPECT_EQ(editor.viewY, 12);

    editor.ticks = 5;
    // Each pass moves 20 pixels, and 40 passes go well past the limits of 320 and 112, so the view
    // stops exactly at them.
    for (int i = 0; i < 40; i++) scrollView();
    EXPECT_EQ(editor.viewX, 320);
    EXPECT_EQ(editor.viewY, 112);

    // Row 15 is still in the top scroll zone: one tick moves the view 4 up and 4 left.
    editor.cursorX = 0;
    editor.cursorY = 15;
    editor.ticks = 1;
    scrollView();
    EXPECT_EQ(editor.viewX, 316);
    EXPECT_EQ(editor.viewY, 108);

    editor.cursorX = 16; // 16 and 303 are inside the still zone
    editor.cursorY = 183;
    scrollView();
    EXPECT_EQ(editor.viewX, 316);
    EXPECT_EQ(editor.viewY, 108);
}

// Arrow keys move the view 32 pixels whatever the tick count. Two lefts from 32 would reach −32,
// and the view is held at 0.
TEST_F(MainLoopSteps, ScrollLockStopsEdgeScrollingButNotArrows) {
    mission.layers[0].header = {40, 40, 1, 1, 0, 0};
    editor.scrollLock = true;
    editor.cursorX = 319;
    editor.ticks = 5;
    scrollView();
    EXPECT_EQ(editor.viewX, 0);
    editor.key = keyRight;
    scrollView();
    EXPECT_EQ(editor.viewX, 32);
    editor.key = keyDown;
    scrollView();
    EXPECT_EQ(editor.viewY, 32);
    editor.key = keyLeft;
    scrollView();
    editor.key = keyLeft;
    scrollView();
    EXPECT_EQ(editor.viewX, 0); // never negative
}

// Limits here are 640 − 320 = 320 and 640 − 208 = 432. Views at the ends of the int32 range must
// be clamped back without the added scroll wrapping around.
TEST_F(MainLoopSteps, AViewMovedToTheEndsOfTheRangeComesBackInsideTheLimits) {
    mission.layers[0].header = {40, 40, 1, 1, 0, 0}; // limits 320 and 432
    struct Case {
        int32_t viewX, viewY;
        ScanCode key;
        int32_t cursorX, cursorY;
        int32_t x, y;
    } cases[] = {
        {INT32_MAX, INT32_MAX, keyRight, 319, 199, 320, 432},
        {INT32_MAX - 20, INT32_MAX - 20, keyDown, 319, 199, 320, 432},
        {INT32_MIN, INT32_MIN, keyLeft, 0, 0, 0, 0},
        {INT32_MIN + 10, INT32_MIN + 10, keyUp, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        editor.viewX = c.viewX;
        editor.viewY = c.viewY;
        editor.key = c.key;
        editor.cursorX = c.cursorX;
        editor.cursorY = c.cursorY;
        editor.ticks = 5;
        scrollView();
        EXPECT_EQ(editor.viewX, c.x) << c.viewX;
        EXPECT_EQ(editor.viewY, c.y) << c.viewY;
    }
}

// Scroll lock is on so that the pointer's position adds no edge scrolling, and only the arrow keys
// can move the view.
TEST_F(MainLoopSteps, ArrowsMoveTheViewInModesZeroToFiveOnly) {
    mission.layers[0].header = {100, 100, 1, 1, 0, 0};
    for (int32_t mode = 0; mode < editorModeCount; mode++) {
        editor.mode = EditorMode(mode);
        editor.viewX = 64;
        editor.viewY = 64;
        editor.scrollLock = true;
        const ScanCode arrows[] = {keyLeft, keyRight, keyUp, keyDown};
        const int32_t dx[] = {-32, 32, 0, 0}, dy[] = {0, 0, -32, 32};
        for (int i = 0; i < 4; i++) {
            editor.viewX = 64;
            editor.viewY = 64;
            editor.key = arrows[i];
            scrollView();
            bool moves = mode <= 5;
            EXPECT_EQ(editor.viewX, 64 + (moves ? dx[i] : 0)) << "mode " << mode;
            EXPECT_EQ(editor.viewY, 64 + (moves ? dy[i] : 0)) << "mode " << mode;
        }
    }
}

// From the cases, X adds 1, Z subtracts 1, S adds 10 and A subtracts 10. With key 0 the value is
// only clamped, to the range 0 to blockCount inclusive, so 25 itself can be selected.
TEST_F(MainLoopSteps, BlockSelectionIsClampedToTheBlockCount) {
    mission.blockCount = 25;
    struct Case {
        int32_t start;
        ScanCode key;
        int32_t result;
    } cases[] = {
        {0, keyX, 1}, {1, keyZ, 0}, {0, keyZ, 0}, {5, keyS, 15},  {20, keyS, 25},
        {5, keyA, 0}, {30, 0, 25},  {-4, 0, 0},   {24, keyX, 25}, {25, keyX, 25},
    };
    for (const Case& c : cases) {
        layerEdit.selectedBlock = c.start;
        editor.key = c.key;
        applyBlockSelection();
        EXPECT_EQ(layerEdit.selectedBlock, c.result) << c.start << " key " << c.key;
    }
}

// The checks need the stairs selection and closet name editing to last through F4 and F5
// respectively, and to be reset by the time F9 has been handled.
TEST_F(MainLoopSteps, FunctionKeysSwitchModesWithTheirResets) {
    stairsEditor.selectedStairs = 7;
    closetEditor.closetNameEditing = true;
    for (ScanCode key = keyF1; key <= keyF9; key++) {
        switchMode(key);
        EXPECT_EQ(editor.mode, key - keyF1);
        if (key < keyF5) {
            EXPECT_EQ(stairsEditor.selectedStairs, 7);
        }
        if (key < keyF6) {
            EXPECT_TRUE(closetEditor.closetNameEditing);
        }
    }
    EXPECT_EQ(stairsEditor.selectedStairs, -1);
    EXPECT_FALSE(closetEditor.closetNameEditing);

    // Neither keyF10 nor scan code 58 changes the mode, which stays the one F9 set.
    switchMode(keyF10);
    switchMode(58);
    EXPECT_EQ(editor.mode, messageEditorMode);
}

} // namespace
