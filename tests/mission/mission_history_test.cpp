// The undo history's own rules, called directly: what a closed step holds and gives back, what it
// costs, which places it names, and a mission replaced behind its back.
#include "mission/mission.h"
#include "mission/mission_history.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class MissionHistory : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorProcess();
        resetMissionHistory();
        resetMission();
        startMissionHistory();
    }
    void TearDown() override {
        resetMissionHistory();
        resetEditorProcess();
    }
};

std::vector<ChangedPlace> changedPlaces() {
    std::vector<ChangedPlace> places;
    visitChangedPlaces(
        [](const ChangedPlace& place, void* context) {
            static_cast<std::vector<ChangedPlace>*>(context)->push_back(place);
            return true;
        },
        &places);
    return places;
}

TEST_F(MissionHistory, AStepHoldsOnlyWhatChangedAndExchangesItBothWays) {
    uint16_t* cells = mission.layers[1].cells;
    cells[5] = 7;            // cell (5, 0) of layer 2
    cells[20 * 12 + 19] = 9; // its far corner
    mission.exactActors[3] = {4, 6, 28, 256};
    std::strcpy(mission.texts.victory + lineSlotBytes, "DONE");
    ASSERT_TRUE(closeMissionStep(true));
    EXPECT_EQ(undoStepCount(), 1);
    // Four short runs and their headers, not a copy of the 1.6 MB compared.
    EXPECT_LT(historyBytes(), size_t(256));
    EXPECT_FALSE(closeMissionStep(true)) << "nothing changed since";

    ASSERT_TRUE(undoMissionStep());
    EXPECT_EQ(cells[5], 0);
    EXPECT_EQ(cells[20 * 12 + 19], 0);
    EXPECT_FALSE(exactActorInUse(mission.exactActors[3]));
    EXPECT_EQ(mission.texts.victory[lineSlotBytes], 0);
    EXPECT_FALSE(closeMissionStep(true)) << "the shadow follows an undo";
    EXPECT_EQ(redoStepCount(), 1) << "an empty close keeps the redo";

    ASSERT_TRUE(redoMissionStep());
    EXPECT_EQ(cells[5], 7);
    EXPECT_EQ(cells[20 * 12 + 19], 9);
    EXPECT_EQ(mission.exactActors[3].type, 28);
    EXPECT_STREQ(mission.texts.victory + lineSlotBytes, "DONE");
    EXPECT_FALSE(redoMissionStep());

    // A change taken in without a step (a value clamped as it is shown) stays when the step before it
    // is undone.
    mission.parameters.victoryCondition = 15;
    EXPECT_TRUE(closeMissionStep(false));
    EXPECT_EQ(undoStepCount(), 1);
    ASSERT_TRUE(undoMissionStep());
    EXPECT_EQ(mission.parameters.victoryCondition, 15);
    EXPECT_EQ(cells[5], 0);
}

TEST_F(MissionHistory, TheOldestStepsGoBeyondAThousandAndANewStepDropsTheRedo) {
    for (int32_t i = 1; i <= historyStepLimit + 1; i++) {
        mission.parameters.levelValues.bombs[2] = i;
        ASSERT_TRUE(closeMissionStep(true));
    }
    EXPECT_EQ(undoStepCount(), historyStepLimit);
    while (undoMissionStep()) {
    }
    EXPECT_EQ(mission.parameters.levelValues.bombs[2], 1) << "the first step went";
    EXPECT_EQ(redoStepCount(), historyStepLimit);
    ASSERT_TRUE(redoMissionStep());
    mission.parameters.levelValues.bombs[2] = 500;
    ASSERT_TRUE(closeMissionStep(true));
    EXPECT_EQ(undoStepCount(), 2);
    EXPECT_EQ(redoStepCount(), 0);
    EXPECT_LT(historyBytes(), size_t(1024)) << "the dropped steps gave their memory back";
}

TEST_F(MissionHistory, ThePlacesOfAStepAreItsCellsAndItsObjectsBeforeAndAfter) {
    mission.exactActors[0] = {3, 4, 5, 0};
    mission.stairs[1] = {8, 9, 0, 10, 11, 0};
    ASSERT_TRUE(closeMissionStep(true));
    mission.exactActors[0] = {};                 // removed
    mission.closets[2].x = 12;                   // placed
    mission.closets[2].y = 13;                   //
    mission.layers[0].cells[20 * 2 + 6] = 1;     // cell (6, 2) of layer 1
    mission.layers[1].cells[20 * 12 + 19] = 1;   // cell (19, 12) of layer 2
    mission.parameters.levelValues.bombs[0] = 3; // no place
    ASSERT_TRUE(closeMissionStep(true));

    ASSERT_TRUE(undoMissionStep());
    std::vector<ChangedPlace> places = changedPlaces();
    auto has = [&](int32_t layer, int32_t x, int32_t y) {
        for (const ChangedPlace& p : places)
            if (p.layer == layer && p.x == x && p.y == y) return true;
        return false;
    };
    EXPECT_TRUE(has(0, 6, 2));
    EXPECT_TRUE(has(1, 19, 12));
    EXPECT_TRUE(has(-1, 3, 4)) << "the actor the undo puts back";
    EXPECT_TRUE(has(-1, 12, 13)) << "the closet the undo takes away";
    EXPECT_FALSE(has(-1, 8, 9)) << "the stairs did not change";
    EXPECT_EQ(places.size(), 4u);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front().layer, 0) << "layer cells come first";
}

TEST_F(MissionHistory, AMissionReplacedBehindItsBackStartsTheHistoryAgain) {
    mission.blockCount = 3;
    mission.blockInfo = static_cast<BlockInfo*>(std::calloc(4, sizeof(BlockInfo)));
    ASSERT_NE(mission.blockInfo, nullptr);
    startMissionHistory();
    mission.blockInfo[2].quarter[7] = blockDoor;
    ASSERT_TRUE(closeMissionStep(true));

    // A table of another size (a load the history was not told of): no step of the old table is
    // laid over it, and the history goes on from the mission as it is.
    std::free(mission.blockInfo);
    mission.blockCount = 1;
    mission.blockInfo = static_cast<BlockInfo*>(std::calloc(2, sizeof(BlockInfo)));
    ASSERT_NE(mission.blockInfo, nullptr);
    mission.blockInfo[1].quarter[0] = blockWall;
    EXPECT_FALSE(undoMissionStep()) << "the step of the larger table is not laid over the smaller";
    EXPECT_EQ(mission.blockInfo[1].quarter[0], blockWall);
    EXPECT_FALSE(closeMissionStep(true));
    EXPECT_EQ(undoStepCount(), 0);
    EXPECT_FALSE(undoMissionStep());
    mission.blockInfo[1].quarter[1] = blockOpen;
    ASSERT_TRUE(closeMissionStep(true));
    ASSERT_TRUE(undoMissionStep());
    EXPECT_EQ(mission.blockInfo[1].quarter[0], blockWall);
    EXPECT_EQ(mission.blockInfo[1].quarter[1], 0);
}

} // namespace
