// The one mission in memory: start-up values, what a reset empties and keeps, and running out of memory.
#include "mission/mission.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Each test starts from a fresh editor and host, so the values read are the ones start-up sets and
// not those left by an earlier test.
class MissionModel : public testing::Test {
  protected:
    void SetUp() override { resetEditorAndHost(); }
};

TEST_F(MissionModel, StartUpValues) {
    const MissionParameters& p = mission.parameters;
    EXPECT_EQ(p.startX, 10);
    EXPECT_EQ(p.startY, 6);
    EXPECT_EQ(p.serverRoomRight, 19);
    EXPECT_EQ(p.serverRoomBottom, 12);
    EXPECT_EQ(p.victoryCondition, 1);
    EXPECT_EQ(p.firstDamagedBlock, 1);
    // The expected values per level index, read side by side with the mission's tables; index 0 is
    // 0 in all three.
    const int32_t fistman[] = {0, 14, 16, 18, 20}, leader[] = {0, 2, 3, 4, 5}, shotgun[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < levelCount; i++) {
        EXPECT_EQ(p.levelValues.fistmanAttack[i], fistman[i]);
        EXPECT_EQ(p.levelValues.leaderAttack[i], leader[i]);
        EXPECT_EQ(p.levelValues.shotgunmanAttack[i], shotgun[i]);
        EXPECT_EQ(p.levelValues.timeLimit[i], 0);
        EXPECT_EQ(p.levelValues.unnamedLevelValues[i], 0);
    }
    // Until a block table is given, the count is 0 and the pointer is null, so nothing is there to
    // free or to save.
    EXPECT_EQ(mission.blockCount, 0);
    EXPECT_EQ(mission.blockInfo, nullptr);
    EXPECT_EQ(mission.missionName[0], 0);
    EXPECT_EQ(mission.texts.briefing[0], 0);
    for (const ExactActor& a : mission.exactActors) ASSERT_FALSE(exactActorInUse(a));
    for (const StairsRecord& s : mission.stairs) ASSERT_TRUE(stairsFree(s));
}

// The mission is reset once before the writes, so the cells written are in reserved layers, then
// reset again; only the layers and the block file name come back, and every other field keeps what
// was written.
TEST_F(MissionModel, ResetEmptiesTheLayersOnly) {
    resetMission();
    mission.layers[0].cells[5] = 7;
    mission.layers[2].header = {40, 30, 2, 0, 1, 1};
    mission.layers[3].cells[layerCapacity - 1] = 9;
    mission.mapHeaderNames.blockFileName[0] = 'X';
    mission.parameters.startX = 99;
    mission.texts.victory[0] = 'V';
    mission.exactActors[5] = {3, 4, 23, 128};
    mission.workArea[100] = 42;
    std::snprintf(mission.missionName, sizeof mission.missionName, "DEMO");

    resetMission();

    // Layers 0 and 1 come back as 20 x 13 and the rest as 0 x 0, all with divisors 1 and no wrap;
    // layer 2's 40 x 30 header with divisor 2 goes back to 0 x 0 with divisor 1.
    for (int i = 0; i < layerCount; i++) {
        const LayerHeader& h = mission.layers[i].header;
        EXPECT_EQ(h.xSize, i < 2 ? 20 : 0) << i;
        EXPECT_EQ(h.ySize, i < 2 ? 13 : 0) << i;
        EXPECT_EQ(h.xDivisor, 1);
        EXPECT_EQ(h.yDivisor, 1);
        EXPECT_EQ(h.xWrap, 0);
        EXPECT_EQ(h.yWrap, 0);
    }
    EXPECT_EQ(mission.layers[0].cells[5], 0);
    EXPECT_EQ(mission.layers[3].cells[layerCapacity - 1], 0);
    EXPECT_EQ(mission.mapHeaderNames.blockFileName[0], 0);
    // Not the reset's to touch:
    EXPECT_EQ(mission.parameters.startX, 99);
    EXPECT_EQ(mission.texts.victory[0], 'V');
    EXPECT_EQ(mission.exactActors[5].type, 23);
    EXPECT_EQ(mission.workArea[100], 42);
    EXPECT_STREQ(mission.missionName, "DEMO");
}

// Every call fails, so the first layer's reservation fails and the map area message is expected.
void* failingAllocation(size_t) {
    return nullptr;
}

// The counter is never reset; the parent never calls this, so each death-test child counts from
// zero. The first four reservations succeed, and the test expects the next one, the work area, to
// fail.
void* failAfterFourLayers(size_t bytes) {
    static int calls = 0;
    return ++calls <= 4 ? std::malloc(bytes) : nullptr;
}

// Runs in the child of a death test, which reads the message from standard error; its standard output
// goes to the file, for the parent to read.
void resetWith(void* (*allocate)(size_t), const std::string& standardOutput) {
    // If the redirection fails the child aborts, which the death test sees as a status other than
    // 1.
    if (!std::freopen(standardOutput.c_str(), "w", stdout)) std::abort();
    missionAllocate = allocate;
    initialiseMission();
    // The pointers are cleared after start-up, so the reset that follows has to reserve them again
    // through the hook.
    for (Layer& layer : mission.layers) layer.cells = nullptr;
    mission.workArea = nullptr;
    resetMission();
}

// Both lines go to standard output and to standard error, and the process ends with status 1.
TEST(MissionMemory, NoRoomForTheLayersOrTheWorkAreaEndsWithStatusOne) {
    // One line serves twice: as the pattern for standard error in the death test and as the exact
    // text of the standard output file.
    struct Case {
        void* (*allocate)(size_t);
        const char* line;
    } cases[] = {
        {failingAllocation, "Out of memory when reserving map area!\n"},
        {failAfterFourLayers, "Out of memory when reserving map work area!\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the second child's file never holds the first child's
        // line.
        WorkingFolder folder;
        std::string output = folder.file("stdout.txt");
        EXPECT_EXIT(resetWith(c.allocate, output), testing::ExitedWithCode(1), c.line);
        EXPECT_EQ(readFile(output), c.line);
    }
}

} // namespace
