// The whole editor on the simulated host, driven by scripted keys, buttons and mouse moves.
#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "platform/host_sim_display.h"
#include "platform/input.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class EditorScenario : public GameDataScenario {};

TEST_F(EditorScenario, EscQuitsInEveryMode) {
    for (ScanCode key = keyF1; key <= keyF9; key++) {
        resetEditorAndHost();
        pressKey(2, key);
        pressKey(5, keyEsc);
        EXPECT_EQ(runEditor(), exitStatusOk);
        EXPECT_EQ(editor.mode, key - keyF1);
        EXPECT_LT(simNow(), msAtFrame(10)); // Esc ended it, not the safety net
    }
}

TEST_F(EditorScenario, OnlyTheMapModesStepTheSelectedBlock) {
    for (int32_t mode = 0; mode < editorModeCount; mode++) {
        SCOPED_TRACE(mode);
        resetEditorAndHost();
        pressKey(2, keyF1 + mode);
        pressKey(4, keyX);
        pressKey(6, keyX);
        quitAtFrame(9);
        EXPECT_EQ(runEditorOn([] {
                      mission.blockCount = 25;
                      layerEdit.selectedBlock = 10;
                  }),
                  exitStatusOk);
        EXPECT_EQ(layerEdit.selectedBlock, mode <= blockInfoEditorMode ? 12 : 10);
    }
}

TEST_F(EditorScenario, TwoKeysInOneFrameActLowestFirst) {
    pressKey(3, keyF1 + 2, 3); // F3
    pressKey(3, keyF1 + 1, 3); // F2, a lower scan code: it acts first, F3 in the next pass
    quitAtFrame(12);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(editor.mode, exactActorEditorMode);
}

TEST_F(EditorScenario, ShiftAloneNeverActs) {
    pressKey(3, keyLeftShift, 3);
    pressKey(3, keyRightShift, 3);
    quitAtFrame(10);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(editor.mode, mapEditorMode);
}

TEST_F(EditorScenario, MouseMovesThePointerAndButtonsAreSeen) {
    moveMouse(4, 30, -20);
    holdButton(6, 2);
    quitAtFrame(10);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(editor.cursorX, 190);
    EXPECT_EQ(editor.cursorY, 80);
    EXPECT_EQ(editor.mouseButtons, 2u);
}

TEST_F(EditorScenario, PointerStopsAtTheLastPixel) {
    moveMouse(4, 5000, 5000);
    moveMouse(6, 5000, 5000);
    quitAtFrame(10);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(editor.cursorX, 319);
    EXPECT_EQ(editor.cursorY, 199);
}

TEST_F(EditorScenario, ScrollLockTogglesEdgeScrolling) {
    pressKey(3, keyScrollLock);
    quitAtFrame(8);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_TRUE(editor.scrollLock);
}

TEST_F(EditorScenario, ModesSevenAndEightShowPlainColourZero) {
    pressKey(3, keyF1 + 7); // F8
    quitAtFrame(8);
    EXPECT_EQ(startEditor(), exitStatusOk);
    // Only the pointer stands on colour 0; the flickering layer background (colour 1) is gone.
    int ones = 0;
    for (uint32_t i = 0; i < 320 * 200; i++) ones += frameBuffer.pixels[i] == 1;
    EXPECT_EQ(ones, 0);
}

TEST_F(EditorScenario, LayerModesFlickerBetweenColoursZeroAndOne) {
    // Our palette shows entries 0 and 1 both black; entry 1 made red tells the two apart on screen.
    const std::string palettePath = folder.file("data/qarn.pal");
    std::ifstream in(palettePath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 768u);
    bytes.replace(3, 3, std::string{char(63), char(0), char(0)});
    writeBytes(palettePath, bytes);

    quitAtFrame(12);
    EXPECT_EQ(startEditor(), exitStatusOk);
    EXPECT_EQ(frameBuffer.pixels[0], editor.clearColour);

    // One picture per pass, the background (the top-left pixel) black and red by turns.
    const std::vector<SimPicture>& pictures = simPictures();
    ASSERT_GE(pictures.size(), 8u);
    for (size_t i = pictures.size() - 8; i < pictures.size(); i++) {
        SCOPED_TRACE(i);
        uint32_t background = pictures[i].at(0, 0);
        EXPECT_TRUE(background == 0x000000 || background == 0xFF0000) << std::hex << background;
        if (i > pictures.size() - 8) {
            EXPECT_NE(background, pictures[i - 1].at(0, 0));
        }
    }
}

} // namespace
