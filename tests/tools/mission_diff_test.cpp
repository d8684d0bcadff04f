// qarn-mission diff: the same mission is the same; changes are named member by member, changed cells
// gathered into rectangles, and the picture marks them.
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/cell_rectangles.h"
#include "tools/mission_tool/commands.h"
#include "tools/png/indexed_png.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MissionDiff : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
    WorkingFolder folder;
};

CommandResult diff(const std::string& a, const std::string& b, const std::string& png = "") {
    return runCaptured([&](std::FILE* out, std::FILE* err) { return runDiff({a, b, png, ""}, out, err); });
}

TEST_F(MissionDiff, NamesEachChange) {
    EXPECT_EQ(diff("missions/DEMO", "missions/DEMO").status, 0);
    writeChangedDemo("CHANGED", [](Mission& m) {
        for (int32_t y = 10; y <= 12; y++)
            for (int32_t x = 5; x <= 8; x++) m.layers[0].cells[y * 37 + x] = 18;
        m.layers[1].cells[3 * 37 + 3] = 77;
        m.parameters.levelValues.bombs[3] = 7;
        m.exactActors[0].type = 24;
        std::strcpy(m.texts.briefing, "NEW FIRST LINE");
    });
    CommandResult result = diff("missions/DEMO", "missions/CHANGED", "changed.png");
    EXPECT_EQ(result.status, 1) << result.err;
    for (const char* expected :
         {"map.layers[0].cells (layer 1): 12 cells in 1 rectangle\n  (5, 10)-(8, 12): ",
          "map.layers[1].cells (layer 2): 1 cell in 1 rectangle\n  (3, 3): 0 -> 77\n",
          "mission.parameters.levelValues.bombs[HARD]: 4 -> 7\n",
          "mission.briefing[0]: \"QARN, THE NETWORK OF THIS OFFICE\" -> \"NEW FIRST LINE\"\n",
          "mission.exactActors: - {\"x\": 2, \"y\": 2, \"type\": 5, \"direction\": 512}\n",
          "mission.exactActors: + {\"x\": 2, \"y\": 2, \"type\": 24, \"direction\": 512}\n"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;

    // The picture frames the changed cells and leaves the rest as B's map.
    PngPicture picture;
    std::string error;
    ASSERT_TRUE(readPng("changed.png", &picture, 1 << 22, &error)) << error;
    auto pixel = [&](int32_t x, int32_t y) { return picture.indices[size_t(y) * picture.width + size_t(x)]; };
    const uint8_t mark = pixel(5 * 16, 10 * 16);
    EXPECT_EQ(pixel(3 * 16, 3 * 16), mark);      // the single changed cell's corner
    EXPECT_EQ(pixel(2 * 16 + 15, 2 * 16), mark); // the changed actor's cell
    EXPECT_NE(pixel(20 * 16, 20 * 16), mark);
}

TEST_F(MissionDiff, ListOrderIsNoChange) {
    writeChangedDemo("SWAPPED", [](Mission& m) { std::swap(m.exactActors[0], m.exactActors[1]); });
    CommandResult result = diff("missions/DEMO", "missions/SWAPPED");
    EXPECT_EQ(result.status, 0) << result.out;
    const CommandResult none = diff("missions/DEMO", "missions/NONE");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no mission at missions/NONE"), std::string::npos) << none.err;
}

TEST(CellRectangles, CoverEveryChangedCellOnce) {
    // An L of changed cells and a lone one: the L's top row, then its foot, then the single cell.
    const std::vector<uint8_t> grid = {1, 1, 1, 0, 0, //
                                       1, 0, 0, 0, 1, //
                                       1, 1, 0, 0, 0};
    std::vector<CellRectangle> r = cellRectangles(grid, 5, 3);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].left, 0);
    EXPECT_EQ(r[0].right, 2);
    EXPECT_EQ(r[0].bottom, 0);
    EXPECT_EQ(r[1].left, 0);
    EXPECT_EQ(r[1].top, 1);
    EXPECT_EQ(r[1].bottom, 2);
    EXPECT_EQ(r[2].left, 4);
    EXPECT_EQ(r[3].left, 1);
    EXPECT_EQ(r[3].top, 2);
}

} // namespace
