// The demo mission the datakit writes: it loads with the editor's own loader and saves back byte for
// byte, it is an office floor larger than one screen, every demo block has its block info, and every
// object stands where it can.
#include "tools/datakit/datakit.h"

#include "mission/mission.h"
#include "mission/mission_file.h"
#include "mission/mission_files.h"
#include "render/block_set.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Each test writes the datakit into a fresh working folder and loads the DEMO mission into the
// shared mission state, so every test starts from the same loaded demo and reads the kit's files
// by paths relative to that folder.
class DemoMission : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        resetMission();
        // The kit has to be written before the load, because loadMissionFiles reads the DEMO files
        // this call puts in place.
        ASSERT_TRUE(writeDataKit(folder.path().c_str(), {false, 2}));
        ASSERT_TRUE(loadMissionFiles("DEMO"));
    }
    // Only the block set is reset here; the mission is reset again by the next SetUp.
    void TearDown() override { resetBlockSet(); }

    // Cells are stored row by row, so with an xSize of 30 the cell (4, 2) is entry 2 * 30 + 4 =
    // 64; nothing checks bounds, so callers must keep x and y inside the layer.
    uint16_t cell(int32_t layer, int32_t x, int32_t y) {
        return mission.layers[layer].cells[y * mission.layers[layer].header.xSize + x];
    }
    // True when no quarter of the block has any of the flags.
    bool clearOf(uint16_t block, uint8_t flags) {
        // Any one quarter holding any one of the flags fails the block; given 0xFF, as the floor
        // check below passes, the block must carry no flag at all.
        for (uint8_t quarter : mission.blockInfo[block].quarter)
            if (quarter & flags) return false;
        return true;
    }
    // A cell a person or an item can stand on: a floor, with nothing in the way on layer 2.
    bool standable(int32_t x, int32_t y) {
        const LayerHeader& floor = mission.layers[0].header;
        // Only the floor layer's size is checked, so layer 2 is taken to be the same size, which
        // the floor test asserts; row 0 and column 0 never count as standable.
        if (x <= 0 || y <= 0 || x >= floor.xSize || y >= floor.ySize) return false;
        // Doors and other flags on layer 2 do not block a cell; only obstacle and wall flags on
        // either layer do.
        return clearOf(cell(0, x, y), blockObstacle | blockWall) &&
               clearOf(cell(1, x, y), blockObstacle | blockWall);
    }

    WorkingFolder folder;
};

// Encoding the loaded mission in memory and saving it under a new name tests both paths against
// the files the kit wrote; saving takes the backslash path form the loaders use.
TEST_F(DemoMission, LoadThenSaveGivesTheSameFiles) {
    MissionFileSet files;
    encodeMissionFiles(&files);
    EXPECT_EQ(files.map, readFile("missions/DEMO.map"));
    ASSERT_TRUE(files.hasBlockInfo);
    EXPECT_EQ(files.blockInfo, readFile("missions/DEMO.inf"));
    EXPECT_EQ(files.mission, readFile("missions/DEMO.mis"));
    ASSERT_EQ(saveMissionFiles("missions\\AGAIN"), 0);
    for (const char* extension : {".map", ".inf", ".mis"})
        EXPECT_EQ(readFile(std::string("missions/AGAIN") + extension),
                  readFile(std::string("missions/DEMO") + extension));
}

// A second write with other options must leave an existing DEMO.mis as it is while the map file is
// still there.
TEST_F(DemoMission, WritingTheKitAgainKeepsTheDesignersDemo) {
    writeBytes("missions/DEMO.mis", "changed");
    ASSERT_TRUE(writeDataKit(folder.path().c_str(), {true, 0}));
    EXPECT_EQ(readFile("missions/DEMO.mis"), "changed");
    EXPECT_FALSE(readFile("missions/DEMO.map").empty());
}

TEST_F(DemoMission, AnOfficeFloorLargerThanOneScreen) {
    const LayerHeader& floor = mission.layers[0].header;
    EXPECT_GT(floor.xSize, 21);
    EXPECT_GT(floor.ySize, 14);
    EXPECT_LE(floor.xSize, 100);
    EXPECT_LE(floor.ySize, 100);
    EXPECT_EQ(mission.layers[1].header.xSize, floor.xSize);
    EXPECT_EQ(mission.layers[1].header.ySize, floor.ySize);
    // Cell values number blocks from 1 into the loaded set, so the mission's block count must
    // match it.
    ASSERT_EQ(mission.blockCount, int32_t(blockSet.count));

    // Layer 1 is whole: floors, walls, windows, the lifts' doors and floors, stairs (the raw blocks);
    // layer 2 holds only doors and furniture (the run-length blocks), so the floor shows around them.
    std::set<uint16_t> used;
    for (int32_t y = 0; y < floor.ySize; y++)
        for (int32_t x = 0; x < floor.xSize; x++) {
            uint16_t bottom = cell(0, x, y), top = cell(1, x, y);
            // Block n is entry n - 1 and kind 1 is raw; a floor cell may never be 0.
            ASSERT_TRUE(bottom >= 1 && bottom <= blockSet.count && blockSet.entries[bottom - 1].kind == 1)
                << x << "," << y;
            // On layer 2, 0 means an empty cell.
            ASSERT_TRUE(top == 0 || (top <= blockSet.count && blockSet.entries[top - 1].kind != 1))
                << x << "," << y;
            used.insert(bottom);
            used.insert(top);
        }
    // An empty layer-2 cell adds 0 to this set, and that 0 counts towards the 50 as well.
    EXPECT_GT(used.size(), 50u) << "a varied floor";
    // The outer wall is closed all round: walls and windows, or a door.
    auto closed = [&](int32_t x, int32_t y) {
        // A border cell counts as closed when its floor block has an obstacle flag in some quarter
        // or its layer-2 block has a door flag.
        return !clearOf(cell(0, x, y), blockObstacle) || !clearOf(cell(1, x, y), blockDoor);
    };
    for (int32_t x = 0; x < floor.xSize; x++) EXPECT_TRUE(closed(x, 0) && closed(x, floor.ySize - 1)) << x;
    for (int32_t y = 0; y < floor.ySize; y++) EXPECT_TRUE(closed(0, y) && closed(floor.xSize - 1, y)) << y;
}

TEST_F(DemoMission, EveryDemoBlockHasItsBlockInfo) {
    // The block ranges below are fixed numbers in the demo's order, so the count is pinned first.
    ASSERT_EQ(blockSet.count, 84u);
    auto has = [](uint16_t block, uint8_t flags) {
        // Unlike clearOf, this needs every asked flag together in a single quarter: obstacle in
        // one quarter and wall in another does not pass.
        for (uint8_t quarter : mission.blockInfo[block].quarter)
            if ((quarter & flags) == flags) return true;
        return false;
    };
    for (uint16_t floorBlock = 1; floorBlock <= 13; floorBlock++)
        EXPECT_TRUE(clearOf(floorBlock, 0xFF)) << floorBlock;
    for (uint16_t wall = 14; wall <= 33; wall++) EXPECT_TRUE(has(wall, blockObstacle | blockWall)) << wall;
    for (uint16_t window : {uint16_t(34), uint16_t(35)})
        EXPECT_TRUE(has(window, blockObstacle | blockGlass)) << window;
    for (uint16_t liftDoor : {uint16_t(36), uint16_t(37)}) EXPECT_TRUE(has(liftDoor, blockDoor)) << liftDoor;
    for (uint16_t stairs = 39; stairs <= 42; stairs++) EXPECT_TRUE(has(stairs, blockStairs)) << stairs;
    for (uint16_t door = 43; door <= 48; door++) EXPECT_TRUE(has(door, blockDoor)) << door;
    EXPECT_TRUE(has(44, blockOpen) && has(47, blockOpen));
    EXPECT_TRUE(has(45, blockGlass) && has(48, blockGlass));
    for (uint16_t furniture = 49; furniture <= 84; furniture++) {
        // Blocks 64 to 69 must carry no obstacle flag, and every other furniture block must carry
        // one.
        bool cable = furniture >= 64 && furniture <= 69;
        EXPECT_EQ(has(furniture, blockObstacle), !cable) << furniture;
    }
}

TEST_F(DemoMission, AWholeMissionWithEveryObjectWhereItCanStand) {
    const MissionParameters& p = mission.parameters;
    EXPECT_TRUE(standable(p.startX, p.startY));
    EXPECT_LT(p.serverRoomLeft, p.serverRoomRight);
    EXPECT_LT(p.serverRoomTop, p.serverRoomBottom);
    EXPECT_NE(p.victoryCondition, 0);
    // Level 0 is skipped; levels 1 to levelCount - 1 each need a positive time limit.
    for (int32_t level = 1; level < levelCount; level++) EXPECT_GT(p.levelValues.timeLimit[level], 0);
    EXPECT_NE(mission.texts.briefing[0], 0);
    EXPECT_NE(mission.texts.victory[0], 0);

    std::set<ActorType> kinds;
    for (const ExactActor& a : mission.exactActors) {
        if (!exactActorInUse(a)) continue;
        kinds.insert(a.type);
        // Actors of types 5 to 15 and type 53 skip the standable check.
        bool machine = (a.type >= 5 && a.type <= 15) || a.type == 53; // these may stand on desks
        if (!machine) {
            EXPECT_TRUE(standable(a.x, a.y)) << "type " << a.type << " at " << a.x << "," << a.y;
        }
    }
    EXPECT_GE(kinds.size(), 15u);

    std::set<ActorType> randomTypes;
    for (const RandomLocation& r : mission.randomLocations) {
        if (!randomLocationInUse(r)) continue;
        randomTypes.insert(r.type);
        EXPECT_TRUE(standable(r.x, r.y)) << "type " << r.type << " at " << r.x << "," << r.y;
    }
    // The used random locations must cover every group type, and no type outside the groups may
    // appear.
    EXPECT_EQ(randomTypes,
              std::set<ActorType>(std::begin(randomLocationGroupTypes), std::end(randomLocationGroupTypes)));

    int32_t stairs = 0, closets = 0, lifts = 0;
    for (const StairsRecord& s : mission.stairs) {
        if (!stairsInUse(s)) continue;
        stairs++;
        EXPECT_FALSE(clearOf(cell(0, s.startX, s.startY), blockStairs));
        EXPECT_FALSE(clearOf(cell(0, s.endX, s.endY), blockStairs));
    }
    for (const NetworkCloset& c : mission.closets) {
        if (!closetInUse(c)) continue;
        closets++;
        EXPECT_NE(c.name[0], 0);
        EXPECT_TRUE(standable(c.x, c.y)) << c.name;
    }
    for (const Lift& l : mission.lifts) {
        if (!liftInUse(l)) continue;
        lifts++;
        // The lift's floors must fit in liftFloorSlots from firstFloor on, and each floor position
        // must hold block 38 on layer 1.
        EXPECT_LE(l.firstFloor + l.floorCount, liftFloorSlots);
        for (int32_t k = 0; k < l.floorCount; k++)
            EXPECT_EQ(cell(0, l.floorPositions[k].x, l.floorPositions[k].y), 38) << "the lift's car";
    }
    EXPECT_EQ(stairs, 2);
    EXPECT_GE(closets, 3);
    EXPECT_EQ(lifts, 2);
}

} // namespace
