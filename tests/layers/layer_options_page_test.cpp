// The layer options page: its keys on the working sizes, leaving it, and its picture.
#include "layers/layer_options_page.h"

#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LayerOptionsScenario : public ReadableScenario {};

TEST_F(LayerOptionsScenario, KeysChangeTheSizesAndLeavingAppliesThem) {
    struct Case {
        const char* name;
        // Set in the preparation of each run, before the editor starts.
        int32_t xSize, ySize;       // of layer 1 before
        std::vector<ScanCode> keys; // after O, before the key that leaves
        ScanCode leave;
        int32_t newXSize, newYSize, row;
    } cases[] = {
        {"no change", 20, 13, {}, keyEnter, 20, 13, 0},
        {"K on an empty width", 0, 13, {keyK}, keyEnter, 20, 13, 0},
        {"K, K", 20, 13, {keyK, keyK}, keyEnter, 40, 13, 0},
        {"J on 25", 25, 13, {keyJ}, keyEnter, 0, 13, 0},
        {"J on 40", 40, 13, {keyJ}, keyEnter, 30, 13, 0},
        {"I on 20", 20, 20, {keyI}, keyEnter, 20, 0, 0},
        {"M on an empty height, M", 20, 0, {keyM, keyM}, keyEnter, 20, 23, 0},
        {"Right on rows 0 and 1", 20, 13, {keyRight, keyDown, keyRight}, keyEnter, 21, 14, 1},
        {"Right on an empty width", 0, 13, {keyRight}, keyEnter, 20, 13, 0},
        {"Left below one screen, and on 0", 21, 13, {keyLeft, keyLeft, keyLeft}, keyEnter, 0, 13, 0},
        {"Left on row 1", 20, 14, {keyDown, keyLeft, keyLeft}, keyEnter, 20, 0, 1},
        {"Right on row 3", 20, 13, {keyDown, keyDown, keyDown, keyRight, keyLeft}, keyEnter, 20, 13, 3},
        {"Up from row 0", 20, 13, {keyUp}, keyEnter, 20, 13, 5},
        {"Down from row 5", 20, 13, {keyUp, keyDown}, keyEnter, 20, 13, 0},
        {"row kept between openings", 20, 13, {keyUp, keyEnter, keyO, keyUp}, keyEnter, 20, 13, 4},
        {"530 refused", 520, 13, {keyK}, keyEnter, 520, 13, 0},
        {"Esc applies as Enter does", 20, 13, {keyK}, keyEsc, 30, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        // Key 2 makes layer 1 current, then O opens the options page on it.
        pressKey(3, key2);
        pressKey(5, keyO);
        int32_t f = 7;
        // Each key is sent two frames after the one before it.
        for (ScanCode key : c.keys) pressKey(f += 2, key);
        pressKey(f += 2, c.leave);
        // Key 3 toggles the first layer's visibility, so its change shows that the page was left
        // and the editor kept running.
        pressKey(f += 3, key3); // the editor goes on after the page
        quitAtFrame(f + 3);
        // Runs with a mark and a full copy buffer, so the checks below can show that leaving the
        // page clears both.
        ASSERT_EQ(runEditorOn([&] {
                      mission.layers[1].header.xSize = c.xSize;
                      mission.layers[1].header.ySize = c.ySize;
                      mapSelection = {markArea, 0, 0, 1, 1, 2, 2, true};
                  }),
                  exitStatusOk);
        EXPECT_EQ(mission.layers[1].header.xSize, c.newXSize);
        EXPECT_EQ(mission.layers[1].header.ySize, c.newYSize);
        EXPECT_EQ(layerOptions.optionRow, c.row);
        EXPECT_EQ(mission.layers[0].header.xSize, 20) << "only the current layer changes";
        EXPECT_EQ(mapSelection.markState, markNone) << "leaving clears the mark";
        EXPECT_FALSE(mapSelection.copyBufferFull) << "leaving empties the copy buffer";
        EXPECT_FALSE(layerEdit.layerVisible[0]) << "the editor did not go on";
    }
}

class LayerOptionsPage : public ReadableScreenTest {};

TEST_F(LayerOptionsPage, ShowsTheWorkingSizesDivisorsWrapFlagsAndRowCursor) {
    resetMission();
    layerEdit.currentLayer = 1;
    // The header fields in order are the two sizes, the two divisors, then the two wrap flags, as
    // the expected texts show.
    mission.layers[1].header = {20, 13, 2, -1, 1, 0};
    layerOptions.optionRow = 2;
    // The sizes come from the arguments, 530 by 7, not from the header's 20 by 13.
    drawLayerOptionsPage(530, 7);

    // Each row centred: with one column per character a text of n characters starts at 160 - n / 2.
    ScreenTexts expected;
    for (auto [row, text] : {std::pair{40, "LAYER 2 OPTIONS"},
                             {60, "X SIZE 0530"},
                             {70, "Y SIZE 0007"},
                             {80, "X DIVISOR 002"},
                             {90, "Y DIVISOR -01"},
                             {100, "X WRAP ON"},
                             {110, "Y WRAP OFF"}})
        expected[{160 - int32_t(std::string(text).size()) / 2, row}] = text;
    EXPECT_EQ(screenTexts(), expected);
    // The rows start at 60 and are 10 apart, so row 2 draws the cursor picture at y 80, the X
    // divisor row.
    EXPECT_EQ(pictureAt(editorBank, 100, 80), 4);

    mission.layers[1].header.xWrap = 0;
    // A wrap flag reads ON for any value that is not 0, as 200 shows.
    mission.layers[1].header.yWrap = 200;
    drawLayerOptionsPage(0, 0);
    EXPECT_EQ(textAt(160 - 5, 100), "X WRAP OFF");
    EXPECT_EQ(textAt(160 - 4, 110), "Y WRAP ON");
    EXPECT_EQ(textAt(160 - 5, 60), "X SIZE 0000");
}

} // namespace
