// Layer geometry: the cursor cell, resizing through the work area, and the status lines.
#include "layers/layer_geometry.h"

#include "editor/editor_state.h"
#include "editor/layer_status.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LayerGeometry : public EditorProcessTest {
  protected:
    // Returns a reference, so tests can change a layer's size in place before calling the code
    // under test.
    LayerHeader& header(int32_t layer) { return mission.layers[layer].header; }
    uint16_t cell(int32_t layer, int32_t x, int32_t y) {
        // Cells are row-major, and the index uses the current xSize, so after a resize this reads
        // the new layout.
        return mission.layers[layer].cells[y * header(layer).xSize + x];
    }
};

TEST_F(LayerGeometry, CursorCellScalesTheViewAndWrapsOnTheLayer) {
    struct Case {
        int32_t xSize;
        int8_t xDivisor;
        int32_t viewX, pointerX;
        int32_t cellX;
    } cases[] = {
        {20, 1, 40, 10, 3},    // (10 + 40) / 16
        {20, 2, 40, 10, 1},    // (10 + 20) / 16
        {20, 0, 40, 10, 0},    // a divisor of 0 does not scroll
        {20, 1, 312, 300, 18}, // 612 / 16 = 38, mod 20: the cell a repeated picture shows
        {0, 1, 312, 300, 38},  // an empty layer: no reduction
    };
    // Each case works out the column as (pointerX + viewX / xDivisor) / 16, reduced modulo xSize
    // when xSize is not 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << " / " << int(c.xDivisor) << " / " << c.viewX);
        resetMission();
        header(0).xSize = c.xSize;
        header(0).xDivisor = c.xDivisor;
        editor.viewX = c.viewX;
        // With viewY 0 and cursorY 5, the row is 5 / 16 = 0 in every case, whatever the row
        // divisor.
        editor.viewY = 0;
        editor.cursorX = c.pointerX;
        editor.cursorY = 5;
        cursorCell();
        EXPECT_EQ(layerEdit.cursorCellX, c.cellX);
        EXPECT_EQ(layerEdit.cursorCellY, 0);
    }
}

TEST_F(LayerGeometry, ResizeKeepsCellsInPlaceFillsNewOnesAndCrops) {
    resetMission();
    // Distinct values (1000 + index) let every moved or lost cell show up in the comparisons
    // below.
    for (int32_t i = 0; i < 20 * 13; i++) mission.layers[0].cells[i] = uint16_t(1000 + i);
    const std::vector<uint16_t> original(mission.layers[0].cells, mission.layers[0].cells + 20 * 13);
    // New cells made by a resize take the selected block, 7 here.
    layerEdit.selectedBlock = 7;

    ASSERT_TRUE(resizeLayer(0, 30, 13));
    EXPECT_EQ(header(0).xSize, 30);
    EXPECT_EQ(header(0).ySize, 13);
    for (int32_t y = 0; y < 13; y++)
        for (int32_t x = 0; x < 30; x++)
            ASSERT_EQ(cell(0, x, y), x < 20 ? original[size_t(y * 20 + x)] : 7) << x << "," << y;

    ASSERT_TRUE(resizeLayer(0, 20, 13));
    // Shrinking back to 20 columns re-packs the rows, so the original 260 cells return exactly.
    EXPECT_EQ(std::vector<uint16_t>(mission.layers[0].cells, mission.layers[0].cells + 20 * 13), original);

    ASSERT_TRUE(resizeLayer(0, 10, 5));
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 10; x++)
            ASSERT_EQ(cell(0, x, y), original[size_t(y * 20 + x)]) << x << "," << y;

    // Growing in both directions: the new rows below are filled too.
    ASSERT_TRUE(resizeLayer(0, 12, 7));
    // (9, 4) existed in the 10 by 5 layer. (11, 4) is a new column and (0, 6) a new row, so both
    // hold 7.
    EXPECT_EQ(cell(0, 9, 4), original[4 * 20 + 9]);
    EXPECT_EQ(cell(0, 11, 4), 7);
    EXPECT_EQ(cell(0, 0, 6), 7);
}

TEST_F(LayerGeometry, ResizeRefusesSizesOutsideTheBuffer) {
    resetMission();
    mission.layers[1].cells[5] = 9;
    // Sets a marked area and a full copy buffer, so the test can show that a refused resize leaves
    // both alone.
    mapSelection = {markArea, 0, 0, 1, 1, 2, 2, true};
    // 520 is accepted in each direction while 521 is refused, and negative sizes are refused too.
    for (auto [w, h] : {std::pair{521, 13}, {20, 521}, {-1, 13}, {20, -5}}) {
        EXPECT_FALSE(resizeLayer(1, w, h)) << w << " x " << h;
        EXPECT_EQ(header(1).xSize, 20);
        EXPECT_EQ(header(1).ySize, 13);
        EXPECT_EQ(mission.layers[1].cells[5], 9);
    }
    // Layer index 4 is also refused.
    EXPECT_FALSE(resizeLayer(4, 20, 13));
    EXPECT_EQ(mapSelection.markState, markArea) << "a refused resize changes nothing";
    EXPECT_TRUE(mapSelection.copyBufferFull);

    // The largest layer takes the whole buffer; any resize then drops the copy and the mark.
    layerEdit.selectedBlock = 3;
    // 520 by 520 fills the buffer up to layerCapacity - 1, and that last cell takes the selected
    // block 3.
    ASSERT_TRUE(resizeLayer(1, 520, 520));
    EXPECT_EQ(mission.layers[1].cells[5], 9);
    EXPECT_EQ(mission.layers[1].cells[layerCapacity - 1], 3);
    EXPECT_EQ(mapSelection.markState, markNone);
    EXPECT_FALSE(mapSelection.copyBufferFull);

    ASSERT_TRUE(resizeLayer(1, 0, 13));
    EXPECT_EQ(header(1).xSize, 0);
    ASSERT_TRUE(resizeLayer(1, 20, 13));
    // Cell (5, 0) is index 5, which held 9. After going through width 0, every cell is refilled
    // with the selected block.
    EXPECT_EQ(cell(1, 5, 0), 3) << "a layer made empty lost its cells";
}

TEST_F(LayerGeometry, StatusLinesShowTheStateAtTheirPlaces) {
    ASSERT_TRUE(loadReadableScreen(folder.path()));
    editor.scrollLock = true;
    layerEdit.selectedBlock = 3;
    layerEdit.cursorCellX = 7;
    layerEdit.cursorCellY = 412;
    layerEdit.currentLayer = 1;
    // Passing true draws the selected block's picture and number; the second call below passes
    // false and shows neither.
    drawLayerStatus(true);
    // Cursor cells are padded to four digits, and the current layer is shown counting from 1, so
    // layer 1 reads "L:2".
    EXPECT_EQ(screenTexts(), (ScreenTexts{{{32, 8}, "0003"},
                                          {{240, 8}, "SCRLOCK"},
                                          {{8, 170}, "X:0007"},
                                          {{64, 170}, "L:2"},
                                          {{8, 180}, "Y:0412"},
                                          {{64, 180}, "V:12"}}));
    // The selected block's picture with its top-left corner at (8, 8).
    EXPECT_EQ(frameBuffer.pixels[8 * 320 + 8], blockColour(3));
    // (8, 8) and (23, 23) are the picture's corners, so it is 16 by 16. The pixels just above it
    // and just right of it stay 0.
    EXPECT_EQ(frameBuffer.pixels[23 * 320 + 23], blockColour(3));
    EXPECT_EQ(frameBuffer.pixels[7 * 320 + 8], 0);
    EXPECT_EQ(frameBuffer.pixels[8 * 320 + 24], 0);

    // Outside the modes that select blocks neither the block nor its number; scroll lock off hides its word.
    clearFrame(0);
    editor.scrollLock = false;
    drawLayerStatus(false);
    EXPECT_EQ(
        screenTexts(),
        (ScreenTexts{{{8, 170}, "X:0007"}, {{64, 170}, "L:2"}, {{8, 180}, "Y:0412"}, {{64, 180}, "V:12"}}));
    EXPECT_EQ(frameBuffer.pixels[8 * 320 + 8], 0);
}

TEST_F(LayerGeometry, VisibilityLineListsTheVisibleLayers) {
    ASSERT_TRUE(loadReadableScreen(folder.path()));
    struct Case {
        uint8_t first, second;
        const char* line;
    } cases[] = {{1, 1, "V:12"}, {0, 1, "V:2"}, {1, 0, "V:1"}, {0, 0, "V:"}};
    for (const Case& c : cases) {
        // The status draws over the frame without clearing it, so each case starts from a blank
        // frame.
        clearFrame(0);
        layerEdit.layerVisible[0] = c.first;
        layerEdit.layerVisible[1] = c.second;
        drawLayerStatus(false);
        // The line lists the numbers of the visible layers, counting from 1; with none visible
        // only "V:" is left.
        EXPECT_EQ(textAt(64, 180), c.line);
    }
}

} // namespace
