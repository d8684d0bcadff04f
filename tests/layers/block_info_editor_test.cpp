// The block-info editor: the mouse on the eight grids, C, P and T, the overlay, and no table at all.
#include "layers/block_info_editor.h"

#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the 16 quarter bytes of one entry into a vector, so whole entries compare with EXPECT_EQ
// and failures print every byte.
Bytes infoOf(int32_t block) {
    return Bytes(mission.blockInfo[block].quarter, mission.blockInfo[block].quarter + 16);
}

// A table as a load makes it, in place of the one before: blockCount + 1 entries of 16 bytes.
void allocateBlockInfo(int32_t blockCount) {
    std::free(mission.blockInfo);
    mission.blockCount = blockCount;
    // The extra entry lets block numbers 0 to blockCount all index the table, and calloc starts
    // every bit clear; with 9 blocks there are 10 entries, 0 to 9.
    mission.blockInfo = static_cast<BlockInfo*>(std::calloc(size_t(blockCount) + 1, sizeof(BlockInfo)));
}

class BlockInfoEditor : public EditorProcessTest {
  protected:
    // Each test starts with a zeroed table for blocks 0 to 9 and the editor in block-info mode.
    void SetUp() override {
        EditorProcessTest::SetUp();
        allocateBlockInfo(9);
        editor.mode = blockInfoEditorMode;
    }

    // One frame's input: the key, the pointer and the buttons (1 left, 2 right, 3 both) are set,
    // then the editor runs one frame on them.
    void frame(ScanCode key, int32_t x = 0, int32_t y = 0, MouseButtons buttons = 0) {
        editor.key = key;
        editor.cursorX = x;
        editor.cursorY = y;
        editor.mouseButtons = buttons;
        blockInfoEditorFrame();
    }
};

TEST_F(BlockInfoEditor, MouseSetsAndClearsTheBitUnderThePointer) {
    struct Case {
        int32_t x, y;
        // Grid k covers x 8 + 24k to 23 + 24k and y 32 to 47 in 4-pixel sub-cells, byte = row * 4
        // + column. For example, (191, 44) lies in grid 7 at column (191 - 176) / 4 = 3 and row
        // (44 - 32) / 4 = 3, giving byte 15, bit 7. The 8 pixels between grids and anything
        // outside y 32 to 47 hit nothing.
        int32_t byte, bit; // -1: the pointer is on no sub-cell
    } cases[] = {
        {8, 32, 0, 0},    {11, 35, 0, 0},   {12, 32, 1, 0},   {23, 47, 15, 0}, {32, 32, 0, 1},
        {191, 44, 15, 7}, {176, 32, 0, 7},  {30, 40, -1, 0},  {24, 40, -1, 0}, {31, 40, -1, 0},
        {7, 32, -1, 0},   {200, 32, -1, 0}, {192, 32, -1, 0}, {8, 31, -1, 0},  {8, 48, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        // All 10 entries are cleared so each case sees only its own click.
        std::memset(mission.blockInfo, 0, 10 * sizeof(BlockInfo));
        layerEdit.selectedBlock = 4;
        Bytes expected(16, 0);
        if (c.byte >= 0) expected[size_t(c.byte)] = uint8_t(1 << c.bit);
        frame(0, c.x, c.y, 1);
        EXPECT_EQ(infoOf(4), expected);

        // Right clears just that bit; with both buttons held it ends up clear too.
        std::memset(mission.blockInfo[4].quarter, 0xFF, 16);
        Bytes cleared(16, 0xFF);
        if (c.byte >= 0) cleared[size_t(c.byte)] = uint8_t(~(1 << c.bit));
        frame(0, c.x, c.y, 2);
        EXPECT_EQ(infoOf(4), cleared);
        frame(0, c.x, c.y, 3);
        EXPECT_EQ(infoOf(4), cleared);
        // Neighbouring blocks and block 0 stay untouched: only the selected entry is written.
        for (int32_t block : {0, 3, 5}) EXPECT_EQ(infoOf(block), Bytes(16, 0)) << "block " << block;
    }
}

TEST_F(BlockInfoEditor, ClearCopyAndTakeWorkOnTheSelectedBlock) {
    // Sixteen distinct bytes, so a copy that shifts or drops one shows.
    for (int32_t i = 0; i < 16; i++) mission.blockInfo[2].quarter[i] = uint8_t(i * 17 + 1);
    const Bytes pattern = infoOf(2);

    // T before any P writes the zeros the copy buffer starts with.
    layerEdit.selectedBlock = 2;
    frame(keyT);
    EXPECT_EQ(infoOf(2), Bytes(16, 0));

    std::memcpy(mission.blockInfo[2].quarter, pattern.data(), 16);
    // P copies block 2 into the buffer for the T presses that follow.
    frame(keyP);
    layerEdit.selectedBlock = 0; // the empty block number is edited like any other
    frame(keyT);
    EXPECT_EQ(infoOf(0), pattern);
    frame(keyC);
    EXPECT_EQ(infoOf(0), Bytes(16, 0));
    frame(keyT);
    EXPECT_EQ(infoOf(0), pattern) << "C left the copy buffer alone";
    layerEdit.selectedBlock = 9;
    frame(keyT);
    EXPECT_EQ(infoOf(9), pattern);
    // T on other blocks leaves the source entry as it was.
    EXPECT_EQ(infoOf(2), pattern);
}

TEST_F(BlockInfoEditor, WithoutATableNothingChangesAndTheOverlayShowsOnlyItsTitle) {
    std::free(mission.blockInfo);
    mission.blockInfo = nullptr;
    // A buffer of sevens shows whether P wrote to it without a table.
    std::memset(blockInfoEditor.copyBuffer, 7, 16);
    for (ScanCode key : {keyC, keyP, keyT}) frame(key, 8, 32, 3);
    EXPECT_EQ(Bytes(blockInfoEditor.copyBuffer, blockInfoEditor.copyBuffer + 16), Bytes(16, 7));

    ASSERT_TRUE(loadReadableScreen(folder.path()));
    drawBlockInfoOverlay();
    EXPECT_EQ(screenTexts(), (ScreenTexts{{{220, 8}, "BLOCKINFO EDITOR"}}));
    // Every picture pixel stays 0: no grid cell is drawn without a table.
    for (int32_t i = 0; i < 320 * 200; i++)
        ASSERT_EQ(pictureAt(editorBank, i % 320, i / 320), 0)
            << "a grid cell at " << i % 320 << "," << i / 320;
}

TEST_F(BlockInfoEditor, OverlayDrawsLabelsAndEveryBitOfTheSelectedBlock) {
    ASSERT_TRUE(loadReadableScreen(folder.path()));
    allocateBlockInfo(fixtureBlockCount);
    layerEdit.selectedBlock = 6;
    // i * 37 + 5 gives a mix of set and clear bits in every bit plane.
    for (int32_t i = 0; i < 16; i++) mission.blockInfo[6].quarter[i] = uint8_t(i * 37 + 5);
    drawBlockInfoOverlay();

    ScreenTexts expected = {{{220, 8}, "BLOCKINFO EDITOR"}};
    const char* names[] = {"OBST", "WALL", "DOOR", "OPEN", "STAI", "GLAS", "----", "VISI"};
    for (int32_t k = 0; k < 8; k++) {
        expected[{8 + 24 * k, 56}] = "BIT" + std::to_string(k);
        expected[{8 + 24 * k, 66}] = names[k];
    }
    EXPECT_EQ(screenTexts(), expected);
    for (int32_t k = 0; k < 8; k++)
        for (int32_t r = 0; r < 4; r++)
            for (int32_t c = 0; c < 4; c++) {
                bool set = mission.blockInfo[6].quarter[r * 4 + c] >> k & 1;
                // Each sub-cell is checked at its top-left pixel: colour 5 if its bit is set, 6 if
                // clear.
                EXPECT_EQ(pictureAt(editorBank, 8 + 24 * k + 4 * c, 32 + 4 * r), set ? 5 : 6)
                    << "bit " << k << " row " << r << " column " << c;
            }
}

class BlockInfoEditorScenario : public ReadableScenario {};

TEST_F(BlockInfoEditorScenario, DraggingOverAGridSetsThenClearsItsSubCells) {
    pressKey(2, keyF2);
    // From (160, 100), a move of (-152, -68) lands on (8, 32).
    moveMouse(3, -152, -68); // (8, 32): grid 0, sub-cell 0
    clickButton(4, 1, 4);
    // Each 4-pixel step enters the next sub-cell, at x 12, 16 and 20.
    for (int32_t f = 5; f <= 7; f++) moveMouse(f, 4, 0); // along the top row of grid 0
    // The right click at x 20 leaves byte 3 clear, so only bytes 0 to 2 keep bit 0.
    clickButton(10, 2, 2);                               // on sub-cell 3
    quitAtFrame(14);
    ASSERT_EQ(runEditorOn([] {
                  // The table is set up before the editor runs, with block 1 selected so its entry
                  // is the one the drag edits.
                  allocateBlockInfo(5);
                  layerEdit.selectedBlock = 1;
              }),
              exitStatusOk);
    EXPECT_EQ(infoOf(1), (Bytes{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
