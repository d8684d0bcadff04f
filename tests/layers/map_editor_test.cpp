// The map editor: its keys and mouse on the current layer, called directly and in the running editor.
#include "layers/map_editor.h"

#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Cells = std::vector<uint16_t>;
using CellValues = std::map<std::pair<int32_t, int32_t>, uint16_t>; // (x, y) -> block

Cells layerCells(int32_t layer) {
    const LayerHeader& h = mission.layers[layer].header;
    return Cells(mission.layers[layer].cells, mission.layers[layer].cells + h.xSize * h.ySize);
}

// A layer's cells as a map of the cells that are not 0.
CellValues nonZeroCells(int32_t layer) {
    const LayerHeader& h = mission.layers[layer].header;
    CellValues values;
    for (int32_t y = 0; y < h.ySize; y++)
        for (int32_t x = 0; x < h.xSize; x++)
            if (uint16_t v = mission.layers[layer].cells[y * h.xSize + x]) values[{x, y}] = v;
    return values;
}

void fillDistinct(int32_t layer) {
    const LayerHeader& h = mission.layers[layer].header;
    for (int32_t i = 0; i < h.xSize * h.ySize; i++) mission.layers[layer].cells[i] = uint16_t(1000 + i);
}

// ---- The handler called directly, one frame at a time ----

class MapEditorFrame : public EditorProcessTest {
  protected:
    void SetUp() override {
        EditorProcessTest::SetUp();
        resetMission();
    }

    void frame(ScanCode key, MouseButtons buttons = 0, MouseButtons previous = 0) {
        editor.key = key;
        editor.mouseButtons = buttons;
        editor.previousMouseButtons = previous;
        mapEditorFrame();
    }
    void pointAt(int32_t x, int32_t y) {
        layerEdit.cursorCellX = x;
        layerEdit.cursorCellY = y;
    }
    uint16_t& cell(int32_t layer, int32_t x, int32_t y) {
        return mission.layers[layer].cells[y * mission.layers[layer].header.xSize + x];
    }
};

TEST_F(MapEditorFrame, AreaKeysActOnTheMarkedAreaOnly) {
    fillDistinct(0);
    const Cells original = layerCells(0);
    auto markArea = [] { mapSelection = {::markArea, 2, 3, 5, 5, 0, 0, false}; };
    auto at = [](int32_t x, int32_t y) { return size_t(y * 20 + x); };

    markArea();
    layerEdit.selectedBlock = 10;
    frame(keyF);
    Cells filled = original;
    for (int32_t y = 3; y <= 5; y++)
        for (int32_t x = 2; x <= 5; x++) filled[at(x, y)] = 10;
    EXPECT_EQ(layerCells(0), filled);

    // B numbers the top row only, in 16 bits; the selected block stays.
    struct Numbering {
        int32_t selected;
        uint16_t row[4];
    } numberings[] = {{10, {10, 11, 12, 13}}, {65534, {65534, 65535, 0, 1}}};
    for (const Numbering& n : numberings) {
        std::copy(original.begin(), original.end(), mission.layers[0].cells);
        markArea();
        layerEdit.selectedBlock = n.selected;
        frame(keyB);
        Cells numbered = original;
        for (int32_t x = 2; x <= 5; x++) numbered[at(x, 3)] = n.row[x - 2];
        EXPECT_EQ(layerCells(0), numbered) << n.selected;
        EXPECT_EQ(layerEdit.selectedBlock, n.selected);
    }

    // P copies the area row by row and keeps the mark; the layer is untouched.
    std::copy(original.begin(), original.end(), mission.layers[0].cells);
    markArea();
    frame(keyP);
    EXPECT_EQ(layerCells(0), original);
    EXPECT_EQ(mapSelection.markState, ::markArea);
    EXPECT_TRUE(mapSelection.copyBufferFull);
    EXPECT_EQ(mapSelection.copyWidth, 4);
    EXPECT_EQ(mapSelection.copyHeight, 3);
    for (int32_t r = 0; r < 3; r++)
        for (int32_t c = 0; c < 4; c++) EXPECT_EQ(mission.workArea[r * 4 + c], original[at(2 + c, 3 + r)]);

    // Without an area marked (first corner only) the three keys do nothing.
    mapSelection.markState = markFirstCorner;
    mapSelection.copyBufferFull = false;
    for (ScanCode key : {keyF, keyB, keyP}) frame(key);
    EXPECT_EQ(layerCells(0), original);
    EXPECT_FALSE(mapSelection.copyBufferFull);
}

TEST_F(MapEditorFrame, PasteWrapsOnlyOnALayerThatWrapsBothWays) {
    const uint16_t copy[] = {1, 2, 3, 4, 5, 6}; // 3 x 2
    struct Case {
        uint8_t xWrap, yWrap;
        int32_t cursorX, cursorY;
        CellValues expected;
    } cases[] = {
        // At the last column: one cell in each row, the first entry of its buffer row.
        {0, 0, 19, 4, {{{19, 4}, 1}, {{19, 5}, 4}}},
        {1, 0, 19, 4, {{{19, 4}, 1}, {{19, 5}, 4}}},
        {1, 2, 19, 4, {{{19, 4}, 1}, {{19, 5}, 4}}}, // the flags ANDed bit by bit give 0
        {1, 1, 19, 4, {{{19, 4}, 1}, {{0, 4}, 2}, {{1, 4}, 3}, {{19, 5}, 4}, {{0, 5}, 5}, {{1, 5}, 6}}},
        {3, 2, 19, 4, {{{19, 4}, 1}, {{0, 4}, 2}, {{1, 4}, 3}, {{19, 5}, 4}, {{0, 5}, 5}, {{1, 5}, 6}}},
        // At the last row.
        {0, 0, 5, 12, {{{5, 12}, 1}, {{6, 12}, 2}, {{7, 12}, 3}}},
        {1, 1, 5, 12, {{{5, 12}, 1}, {{6, 12}, 2}, {{7, 12}, 3}, {{5, 0}, 4}, {{6, 0}, 5}, {{7, 0}, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.xWrap) << "," << int(c.yWrap) << " at " << c.cursorX);
        resetMission();
        std::copy(std::begin(copy), std::end(copy), mission.workArea);
        mapSelection = {markNone, 0, 0, 0, 0, 3, 2, true};
        layerEdit.currentLayer = 1;
        mission.layers[1].header.xWrap = c.xWrap;
        mission.layers[1].header.yWrap = c.yWrap;
        pointAt(c.cursorX, c.cursorY);
        frame(keyT);
        EXPECT_EQ(nonZeroCells(1), c.expected);
        EXPECT_EQ(nonZeroCells(0), CellValues{});
        EXPECT_EQ(mission.workArea[5], 6) << "pasting leaves the copy as it was";
    }
}

TEST_F(MapEditorFrame, GrabbingAnEmptyCellSelectsBlockZeroWhichPaintsCellsEmpty) {
    layerEdit.selectedBlock = 5;
    cell(0, 6, 6) = 9;
    pointAt(4, 4);
    frame(keyG);
    EXPECT_EQ(layerEdit.selectedBlock, 0);
    pointAt(6, 6);
    frame(0, 1);
    EXPECT_EQ(cell(0, 6, 6), 0);

    cell(0, 2, 2) = 17;
    pointAt(2, 2);
    frame(keyG);
    EXPECT_EQ(layerEdit.selectedBlock, 17) << "a grab takes whatever number the cell holds";
}

TEST_F(MapEditorFrame, RightPressAdvancesTheMarkEvenWhilePainting) {
    // A press is the right button down now and up at the previous poll, whatever the left one does.
    pointAt(3, 3);
    frame(0, 2, 2);
    EXPECT_EQ(mapSelection.markState, markNone) << "a held right button is no press";
    frame(0, 3, 1);
    EXPECT_EQ(mapSelection.markState, markFirstCorner);
}

TEST_F(MapEditorFrame, MarkFallsBackWhenACornerLeavesTheLayer) {
    mapSelection = {markArea, 15, 10, 19, 12, 0, 0, false};
    frame(0);
    EXPECT_EQ(mapSelection.markState, markArea);
    mission.layers[0].header.xSize = 18; // as a load of a narrower map leaves it
    frame(0);
    EXPECT_EQ(mapSelection.markState, markNone);
}

TEST_F(MapEditorFrame, ACursorCellLeftFromTheOtherLayerPaintsNothing) {
    // The cursor cell of this frame was worked out on the 40-column layer 0; after 2 it lies beyond
    // the 20 columns of layer 1, where it names no cell (it would land on the next row's cells).
    mission.layers[0].header = {40, 30, 1, 1, 0, 0};
    layerEdit.selectedBlock = 4;
    pointAt(25, 5);
    frame(key2, 1);
    EXPECT_EQ(layerEdit.currentLayer, 1);
    EXPECT_EQ(nonZeroCells(1), CellValues{});
    frame(keyG);
    EXPECT_EQ(layerEdit.selectedBlock, 4);
}

// ---- The running editor ----

class MapEditorScenario : public ReadableScenario {
  protected:
    // Loads the fixture blocks, then runs the caller's preparation.
    int run(const std::function<void()>& prepare = [] {}) {
        return runEditorOn([&] {
            ASSERT_TRUE(loadFixtureBlocks(folder.path()));
            prepare();
        });
    }
};

// The pointer starts at (160, 100), in cell (10, 6).

TEST_F(MapEditorScenario, DraggingPaintsTheCellsPassedOverOnePerFrame) {
    clickButton(3, 1, 5);
    for (int32_t f = 4; f <= 10; f++) moveMouse(f, 16, 0);
    quitAtFrame(14);
    ASSERT_EQ(run([] { layerEdit.selectedBlock = 5; }), exitStatusOk);
    CellValues painted = nonZeroCells(0);
    ASSERT_FALSE(painted.empty());
    // One unbroken run along row 6 from the first cell, one cell per frame the button was held.
    int32_t x = 10;
    for (const auto& [at, block] : painted) {
        EXPECT_EQ(at, std::make_pair(x, 6));
        EXPECT_EQ(block, 5);
        x++;
    }
    EXPECT_EQ(painted.size(), 5u);
    EXPECT_EQ(nonZeroCells(1), CellValues{});
}

TEST_F(MapEditorScenario, RightClicksCycleTheMarkAndTheOverlayShowsIt) {
    struct Click {
        int32_t dx, dy; // pointer movement before the click
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        MarkState state;
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    } cases[] = {
        {"one cell", {{0, 0}, {0, 0}}, markArea, 10, 6, 10, 6},
        {"third click", {{0, 0}, {0, 0}, {0, 0}}, markNone},
        {"second corner left of and below the first", {{-76, -16}, {-32, 32}}, markNone},
        {"three by two", {{-76, -16}, {32, 16}}, markArea, 5, 5, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        int32_t f = 3;
        for (const Click& click : c.clicks) {
            moveMouse(f, click.dx, click.dy);
            clickButton(f + 1, 2);
            f += 3;
        }
        quitAtFrame(f + 2);
        ASSERT_EQ(run(), exitStatusOk);
        EXPECT_EQ(textAt(220, 8), "MAP EDITOR");
        EXPECT_EQ(mapSelection.markState, c.state);
        if (c.state == markNone) {
            EXPECT_EQ(textAt(240, 170), "");
            continue;
        }
        EXPECT_EQ((std::vector{mapSelection.x1, mapSelection.y1, mapSelection.x2, mapSelection.y2}),
                  (std::vector{c.x1, c.y1, c.x2, c.y2}));
        char size[24];
        std::snprintf(size, sizeof size, "XSIZE:%d", c.x2 - c.x1 + 1);
        EXPECT_EQ(textAt(240, 170), size);
        std::snprintf(size, sizeof size, "YSIZE:%d", c.y2 - c.y1 + 1);
        EXPECT_EQ(textAt(240, 180), size);
        EXPECT_EQ(pictureAt(editorBank, c.x2 * 16, c.y2 * 16), 3);
        if (c.x1 != c.x2) {
            EXPECT_EQ(pictureAt(editorBank, c.x1 * 16, c.y1 * 16), 2);
        }
    }
}

TEST_F(MapEditorScenario, CopyOnLayerOnePastesOnLayerTwoAnyNumberOfTimes) {
    moveMouse(3, -124, -64); // cell (2, 2)
    clickButton(4, 2);
    moveMouse(6, 32, 16); // cell (4, 3)
    clickButton(7, 2);
    pressKey(9, keyP);
    pressKey(11, key2);
    moveMouse(13, 128, 64); // cell (12, 7)
    pressKey(15, keyT);
    moveMouse(17, 48, 48); // cell (15, 10)
    pressKey(19, keyT);
    quitAtFrame(22);
    ASSERT_EQ(run([] { fillDistinct(0); }), exitStatusOk);

    const Cells source = layerCells(0);
    CellValues expected;
    for (auto [cx, cy] : {std::pair{12, 7}, {15, 10}})
        for (int32_t r = 0; r < 2; r++)
            for (int32_t c = 0; c < 3; c++) expected[{cx + c, cy + r}] = source[size_t((2 + r) * 20 + 2 + c)];
    EXPECT_EQ(nonZeroCells(1), expected);
    for (int32_t i = 0; i < 20 * 13; i++)
        ASSERT_EQ(source[size_t(i)], 1000 + i) << "layer 1 changed at " << i;
}

TEST_F(MapEditorScenario, AnEmptyLayerIgnoresEditing) {
    holdButton(3, 1);
    clickButton(4, 2);
    int32_t f = 6;
    for (ScanCode key : {keyG, keyT, keyF, keyB, keyP}) pressKey(f += 2, key);
    moveMouse(18, 32, 0);
    clickButton(19, 2);
    quitAtFrame(22);
    ASSERT_EQ(run([] {
                  mission.layers[0].header.xSize = 0;
                  layerEdit.selectedBlock = 3;
                  mission.workArea[0] = 9;
                  mapSelection = {markArea, 0, 0, 1, 1, 1, 1, true};
              }),
              exitStatusOk);
    for (int32_t i = 0; i < layerCapacity; i++) ASSERT_EQ(mission.layers[0].cells[i], 0) << i;
    EXPECT_EQ(layerEdit.selectedBlock, 3);
    EXPECT_EQ(mission.workArea[0], 9);
    EXPECT_EQ(mapSelection.markState, markArea);
    EXPECT_TRUE(mapSelection.copyBufferFull);
}

TEST_F(MapEditorScenario, OnAnEmptyLayerLayerVisibilityOptionsAndHelpKeysWork) {
    pressKey(3, key3);
    pressKey(5, key4);
    pressKey(7, keyF10);
    pressKey(10, keyScrollLock); // ends the help page, so it does not toggle scroll lock
    pressKey(13, key2);
    pressKey(15, key1);
    pressKey(17, keyO);
    pressKey(19, keyK);
    pressKey(21, keyEnter);
    pressKey(24, key2);
    quitAtFrame(27);
    ASSERT_EQ(run([] { mission.layers[0].header.xSize = 0; }), exitStatusOk);
    EXPECT_FALSE(layerEdit.layerVisible[0]);
    EXPECT_FALSE(layerEdit.layerVisible[1]);
    EXPECT_FALSE(editor.scrollLock) << "F10 showed no help page";
    EXPECT_EQ(mission.layers[0].header.xSize, 20) << "O did not open the page on layer 1";
    EXPECT_EQ(mission.layers[1].header.xSize, 20);
    EXPECT_EQ(layerEdit.currentLayer, 1);
}

} // namespace
