// Layer drawing: scroll offsets with divisors, the pin of non-wrapping layers, the repeat beyond
// the edges, and positions at the ends of the 32-bit range.
#include "mission/mission.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/picture_check.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

// Expected: the quotient rounded toward zero, with negative results and a zero divisor giving 0;
// INT32_MIN / -1 would be 2^31, which does not fit, and gives INT32_MAX, while -100 / -2 = 50
// shows that a negative view over a negative divisor is kept.
TEST(ScaledViewOffset, DividesTowardZeroAndIsNeverNegative) {
    struct Case {
        int32_t view, divisor, offset;
    } cases[] = {
        {100, 1, 100},
        {64, 2, 32},
        {65, 2, 32},
        {500, 0, 0},
        {100, -1, 0},
        {-100, 1, 0},
        {-100, -2, 50},
        {-5, 2, 0},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN, 1, 0},
        {INT32_MIN, -1, INT32_MAX},
        {INT32_MIN, 0, 0},
        {INT32_MAX, INT32_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledViewOffset(c.view, c.divisor), c.offset) << c.view << " / " << c.divisor;
}

// Each cell of a w x h layer holds its own block, 1 + column + row * w, whose upper half shows the
// column (colour column + 1) and whose lower half the row (colour row + 101), so every pixel
// tells which cell was drawn there.
class LayerDrawingTest : public testing::Test {
  protected:
    // The mission's layer buffers and a 352 x 240 frame buffer exist before any test builds a
    // layer.
    void SetUp() override {
        resetBlockSet();
        resetFrameBuffer();
        initialiseMission();
        resetMission(); // obtains the layer buffers on the first call
        ASSERT_TRUE(createFrameBuffer(width, height, nullptr));
    }
    void TearDown() override {
        resetBlockSet();
        resetFrameBuffer();
        initialiseMission();
    }

    // Builds one raw block per cell, so a 20 x 13 layer loads 260 blocks and the cell at column 2,
    // row 1 holds block 1 + 2 + 20 = 23; the layer's sizes are set only after its cells are
    // filled.
    void makeLayer(int32_t layer, int32_t w, int32_t h, uint32_t bw, uint32_t bh) {
        std::vector<BlockSource> blocks;
        for (int32_t r = 0; r < h; r++) {
            for (int32_t c = 0; c < w; c++) {
                Picture picture = solidPicture(bw, bh, uint8_t(r + 101));
                // The first bh / 2 rows, bw * (bh / 2) pixels, take the column colour; the rest
                // keep the row colour, row + 101.
                for (uint32_t i = 0; i < bw * (bh / 2); i++) picture.pixels[i] = int16_t(c + 1);
                blocks.push_back({true, picture});
                mission.layers[layer].cells[r * w + c] = uint16_t(1 + c + r * w);
            }
        }
        writeBytes(folder.file("layer.blk"), encodeBlockSet(bw, bh, blocks));
        ASSERT_EQ(loadBlockSet("layer.blk"), 1);
        mission.layers[layer].header.xSize = w;
        mission.layers[layer].header.ySize = h;
    }

    struct Window {
        int32_t screenX, screenY, columns, rows;
    };

    // The first mismatch between the picture and a window whose first cell is (cx, cy) with
    // fine offsets (fx, fy); empty when they agree.
    std::string mismatch(int32_t layer, Window window, int64_t cx, int64_t fx, int64_t cy, int64_t fy) {
        // Works out, for every frame pixel, which cell the window should show there and compares
        // that with the frame.
        const LayerHeader& header = mission.layers[layer].header;
        int64_t bw = blockSet.blockWidth, bh = blockSet.blockHeight;
        for (int64_t y = 0; y < height; y++) {
            for (int64_t x = 0; x < width; x++) {
                // (u, v) is the pixel's place in the window's content shifted by the fine offsets:
                // with fx = 4, screen column 0 shows pixel column 4 of the first cell.
                int64_t u = x - window.screenX + fx, v = y - window.screenY + fy;
                int expected = background;
                // Outside the window's columns x blockWidth by rows x blockHeight pixels the frame
                // must keep the background.
                if (u >= 0 && v >= 0 && u < window.columns * bw && v < window.rows * bh) {
                    // Columns and rows repeat modulo the layer size: with cx = 6 on a 10-column
                    // layer, the fifth cell across is column 10 % 10 = 0 again.
                    int64_t column = (cx + u / bw) % header.xSize, row = (cy + v / bh) % header.ySize;
                    expected = v % bh < bh / 2 ? int(column + 1) : int(row + 101);
                }
                int actual = frameBuffer.pixels[y * width + x];
                if (actual != expected) {
                    std::ostringstream out;
                    out << "pixel (" << x << ", " << y << ") is " << actual << ", expected " << expected;
                    return out.str();
                }
            }
        }
        return "";
    }

    // 21 columns of 16 pixels plus a fine offset of 15 end at pixel 351, the last of 352; 14 rows
    // of 16 plus 15 end at row 239, the last of 240.
    static constexpr uint32_t width = 352, height = 240; // room to see window row 13 and column 20
    static constexpr uint8_t background = 0xEE;
    WorkingFolder folder;
};

// Expected cells follow from the view: a wrapping layer at view 700 over 16-pixel blocks is cell
// 43, offset 12, and 43 % 40 = 3; the same view on a non-wrapping 40-column layer is held at cell
// 20, offset 15; in the last case INT32_MIN over -1 gives INT32_MAX, cell 134217727 offset 15, and
// 134217727 % 20 = 7.
TEST_F(LayerDrawingTest, ScrollPinAndRepeat) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t bw, bh;
        int8_t xDivisor, yDivisor;
        uint8_t xWrap, yWrap;
        int32_t viewX, viewY;
        int64_t cx, fx, cy, fy; // the first cell and fine offsets the window must show
    } cases[] = {
        {"at the origin, rows and columns repeat", 20, 13, 16, 16, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"pinned at the right edge", 20, 13, 16, 16, 1, 1, 0, 0, 100, 0, 0, 15, 0, 0},
        {"a wrapping layer is not pinned", 20, 13, 16, 16, 1, 1, 1, 0, 100, 0, 6, 4, 0, 0},
        {"pinned at the bottom edge", 20, 13, 16, 16, 1, 1, 0, 0, 0, 100, 0, 0, 0, 15},
        {"divisor 2 scrolls at half speed", 40, 20, 16, 16, 2, 1, 0, 0, 64, 0, 2, 0, 0, 0},
        {"divisor 0 never scrolls", 40, 20, 16, 16, 0, 0, 0, 0, 500, 300, 0, 0, 0, 0},
        {"negative divisors give offset 0", 40, 20, 16, 16, -1, -2, 0, 0, 100, 100, 0, 0, 0, 0},
        {"negative views give offset 0", 40, 20, 16, 16, 1, 1, 0, 0, -50, -70, 0, 0, 0, 0},
        {"a layer narrower than the window is not pinned", 10, 5, 16, 16, 1, 1, 0, 0, 100, 40, 6, 4, 2, 8},
        {"far right pins at the last full window", 40, 20, 16, 16, 1, 1, 0, 0, 700, 0, 20, 15, 0, 0},
        {"far right and down on a wrapping layer", 40, 20, 16, 16, 1, 1, 1, 1, 700, 400, 3, 12, 5, 0},
        {"blocks of 8 x 4 pin at width - 1", 20, 13, 8, 4, 1, 1, 0, 0, 100, 30, 0, 7, 0, 3},
        {"the lowest view over divisor -1", 20, 13, 16, 16, -1, -1, 1, 1, INT32_MIN, INT32_MIN, 7, 15, 7, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLayer(1, c.w, c.h, c.bw, c.bh);
        LayerHeader& header = mission.layers[1].header;
        header.xDivisor = c.xDivisor;
        header.yDivisor = c.yDivisor;
        header.xWrap = c.xWrap;
        header.yWrap = c.yWrap;
        clearFrame(background);
        // The window starts at screen (0, 0) and is 21 columns by 14 rows, one more each way than
        // the 20 x 13 layers.
        drawLayer(mission.layers[1], c.viewX, c.viewY, 0, 0, 21, 14);
        EXPECT_EQ(mismatch(1, {0, 0, 21, 14}, c.cx, c.fx, c.cy, c.fy), "");
    }
}

// With both wraps set, the window may sit anywhere and have any size; only its part inside the
// frame is drawn, and a negative column or row count draws nothing.
TEST_F(LayerDrawingTest, WindowPositionAndSizeAnywhereInThe32BitRange) {
    makeLayer(0, 20, 13, 16, 16);
    mission.layers[0].header.xWrap = 1;
    mission.layers[0].header.yWrap = 1;
    struct Case {
        Window window;
        int32_t viewX;
        int64_t cx, fx;
    } cases[] = {
        {{32, 16, 3, 2}, 0, 0, 0},
        {{-40, -8, 21, 14}, 20, 1, 4},
        {{100, 50, INT32_MAX, INT32_MAX}, 0, 0, 0},
        {{-100, -50, INT32_MAX, INT32_MAX}, 0, 0, 0},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, 0},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, INT32_MAX, 134217727 % 20, 15},
        {{0, 0, INT32_MIN, -1}, 0, 0, 0},
        {{0, 0, 0, 14}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.screenX << ", " << c.window.screenY << ", "
                                        << c.window.columns << " x " << c.window.rows);
        clearFrame(background);
        drawLayer(mission.layers[0], c.viewX, 0, c.window.screenX, c.window.screenY, c.window.columns,
                  c.window.rows);
        Window expected = c.window;
        // The reference treats a window with negative columns or rows as having none at all, so
        // nothing may be drawn for it.
        if (expected.columns < 0 || expected.rows < 0) expected.columns = expected.rows = 0;
        EXPECT_EQ(mismatch(0, expected, c.cx, c.fx, 0, 0), "");
    }
}

// Cell numbers 0, count + 1 and 0xFFFF name no block, so columns 0 to 2 (x 0 to 47) keep the
// background; row 5 lies in the column-colour half, where column 3 shows 3 + 1 = 4.
TEST_F(LayerDrawingTest, CellsWithoutAPictureLeaveThePictureUnderneath) {
    makeLayer(0, 20, 13, 16, 16);
    uint16_t* cells = mission.layers[0].cells;
    cells[0] = 0;
    cells[1] = uint16_t(blockSet.count + 1);
    cells[2] = 0xFFFF;
    clearFrame(background);
    drawLayer(mission.layers[0], 0, 0, 0, 0, 21, 14);
    for (uint32_t x = 0; x < 48; x++) EXPECT_EQ(frameBuffer.pixels[5 * width + x], background) << x;
    EXPECT_EQ(frameBuffer.pixels[5 * width + 48], 4) << "column 3 is drawn";
}

// Draws nothing both before any block set exists and, once blocks are loaded, for a layer sized
// zero, negative or 521 x 521.
TEST_F(LayerDrawingTest, LayersWithoutBlocksOrCellsDrawNothing) {
    std::vector<uint8_t> empty(size_t(width) * height, background);
    // Before any block set: no blocks, 16 x 16, and no division by zero.
    for (int32_t i = 0; i < 20 * 13; i++) mission.layers[0].cells[i] = 1;
    clearFrame(background);
    drawLayer(mission.layers[0], 1000, 1000, 0, 0, 21, 14);
    EXPECT_EQ(framePixels(), empty);

    makeLayer(0, 20, 13, 16, 16);
    // Each size is written over the built 20 x 13 layer, and every one must leave the frame as
    // cleared.
    const struct { int32_t xSize, ySize; } cases[] = {{0, 13}, {20, 0}, {-20, 13}, {20, -13}, {521, 521}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << " x " << c.ySize);
        mission.layers[0].header.xSize = c.xSize;
        mission.layers[0].header.ySize = c.ySize;
        clearFrame(background);
        drawLayer(mission.layers[0], 0, 0, 0, 0, 21, 14);
        EXPECT_EQ(framePixels(), empty);
    }
}

} // namespace
