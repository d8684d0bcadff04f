// A mission built from nothing with every one of the nine modes through real input (keys, typed
// characters, mouse moves and buttons), saved with F12, loaded with F11 into a fresh editor, and found
// there whole: every member as it was built, and the same files when the loaded mission is saved.
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/editor_invariants.h"
#include "tests/support/scenario.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

uint16_t cell(int32_t layer, int32_t x, int32_t y) {
    const Layer& l = mission.layers[layer];
    return l.cells[size_t(y) * size_t(l.header.xSize) + size_t(x)];
}

std::string line(const char* text, int32_t row) {
    return std::string(text + row * lineSlotBytes);
}

// Everything of the mission that a save writes, to compare one mission with another.
struct MissionCopy {
    LayerHeader headers[layerCount];
    std::vector<uint16_t> cells[layerCount];
    std::vector<uint8_t> blockInfo;
    MissionParameters parameters;
    std::vector<std::string> texts;
    std::vector<ExactActor> exactActors;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> randomLocations; // in type order after a load
    std::vector<StairsRecord> stairs;
    std::vector<NetworkCloset> closets;
    std::vector<Lift> lifts;
};

MissionCopy copyOfMission() {
    MissionCopy c;
    for (int32_t i = 0; i < layerCount; i++) {
        const Layer& l = mission.layers[i];
        c.headers[i] = l.header;
        c.cells[i].assign(l.cells, l.cells + size_t(l.header.xSize) * size_t(l.header.ySize));
    }
    const auto* info = reinterpret_cast<const uint8_t*>(mission.blockInfo);
    if (info) c.blockInfo.assign(info, info + size_t(mission.blockCount + 1) * sizeof(BlockInfo));
    c.parameters = mission.parameters;
    for (const char* text : {mission.texts.briefing, mission.texts.victory})
        for (int32_t row = 0; row < 10; row++) c.texts.push_back(line(text, row));
    for (const ExactActor& a : mission.exactActors)
        if (exactActorInUse(a)) c.exactActors.push_back(a);
    for (const RandomLocation& r : mission.randomLocations)
        if (randomLocationInUse(r)) c.randomLocations.emplace_back(r.x, r.y, r.type);
    std::sort(c.randomLocations.begin(), c.randomLocations.end());
    for (const StairsRecord& s : mission.stairs)
        if (stairsInUse(s)) c.stairs.push_back(s);
    for (const NetworkCloset& n : mission.closets)
        if (closetInUse(n)) c.closets.push_back(n);
    for (const Lift& l : mission.lifts)
        if (liftInUse(l)) c.lifts.push_back(l);
    return c;
}

template <typename Record> bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
}

void expectSameMission(const MissionCopy& built, const MissionCopy& loaded) {
    for (int32_t i = 0; i < layerCount; i++) {
        EXPECT_EQ(std::memcmp(&built.headers[i], &loaded.headers[i], sizeof(LayerHeader)), 0)
            << "layer " << i + 1;
        EXPECT_EQ(built.cells[i], loaded.cells[i]) << "cells of layer " << i + 1;
    }
    EXPECT_EQ(built.blockInfo, loaded.blockInfo);
    EXPECT_EQ(std::memcmp(&built.parameters, &loaded.parameters, sizeof(MissionParameters)), 0);
    EXPECT_EQ(built.texts, loaded.texts);
    EXPECT_TRUE(sameRecords(built.exactActors, loaded.exactActors));
    EXPECT_EQ(built.randomLocations, loaded.randomLocations);
    EXPECT_TRUE(sameRecords(built.stairs, loaded.stairs));
    EXPECT_TRUE(sameRecords(built.closets, loaded.closets));
    EXPECT_TRUE(sameRecords(built.lifts, loaded.lifts));
}

// What was built, member by member, in a mission as it stands in memory.
void expectWhatWasBuilt(int32_t blockCount) {
    // Map: painted, filled, numbered and copied on layer 1, pasted on layer 2, grabbed and painted,
    // then layer 1 made 31 x 23 with the grabbed block in its new cells.
    const LayerHeader& first = mission.layers[0].header;
    EXPECT_EQ(first.xSize, 31);
    EXPECT_EQ(first.ySize, 23);
    EXPECT_EQ(mission.layers[1].header.xSize, 20);
    EXPECT_EQ(mission.layers[1].header.ySize, 13);
    for (int32_t x : {2, 3, 4}) EXPECT_EQ(cell(0, x, 2), 3) << "painted, x " << x;
    EXPECT_EQ(cell(0, 5, 2), 0);
    EXPECT_EQ(cell(0, 2, 5), 4);
    EXPECT_EQ(cell(0, 3, 5), 5);
    EXPECT_EQ(cell(0, 4, 5), 6);
    for (int32_t x : {2, 3, 4}) EXPECT_EQ(cell(0, x, 6), 4) << "filled, x " << x;
    EXPECT_EQ(cell(1, 10, 3), 4);
    EXPECT_EQ(cell(1, 11, 3), 5);
    EXPECT_EQ(cell(1, 12, 3), 6);
    for (int32_t x : {10, 11, 12}) EXPECT_EQ(cell(1, x, 4), 4) << "pasted, x " << x;
    EXPECT_EQ(cell(1, 9, 3), 0);
    EXPECT_EQ(cell(0, 8, 8), 5) << "painted with the grabbed block";
    EXPECT_EQ(cell(0, 19, 12), 0) << "an old cell keeps its block";
    EXPECT_EQ(cell(0, 20, 0), 5) << "a new column";
    EXPECT_EQ(cell(0, 30, 22), 5) << "the new corner";

    // Block info of the highest block, set and cleared through the grids, and copied one block down.
    ASSERT_NE(mission.blockInfo, nullptr);
    ASSERT_EQ(mission.blockCount, blockCount);
    const BlockInfo& highest = mission.blockInfo[blockCount];
    EXPECT_EQ(highest.quarter[0], blockObstacle);
    EXPECT_EQ(highest.quarter[15], blockVisible);
    EXPECT_EQ(highest.quarter[9], blockOpen);
    EXPECT_EQ(highest.quarter[5], 0) << "set with the left button, cleared with the right";
    EXPECT_EQ(std::memcmp(&mission.blockInfo[blockCount - 1], &highest, sizeof(BlockInfo)), 0);

    const ExactActor actors[] = {{5, 3, 28, 256}, {7, 3, 27, 896}, {11, 3, 29, 0}};
    for (int32_t i = 0; i < 3; i++)
        EXPECT_EQ(std::memcmp(&mission.exactActors[i], &actors[i], sizeof(ExactActor)), 0) << "actor " << i;
    EXPECT_FALSE(exactActorInUse(mission.exactActors[3]));

    std::vector<std::tuple<int32_t, int32_t, int32_t>> locations;
    for (const RandomLocation& r : mission.randomLocations)
        if (randomLocationInUse(r)) locations.emplace_back(r.x, r.y, r.type);
    std::sort(locations.begin(), locations.end());
    EXPECT_EQ(locations, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                             {3, 9, 37}, {4, 9, 44}, {5, 9, 28}, {6, 9, 42}}));

    const StairsRecord stairs[] = {{8, 5, 128, 12, 5, 768}, {8, 9, 0, 10, 9, 0}};
    for (int32_t i = 0; i < 2; i++)
        EXPECT_EQ(std::memcmp(&mission.stairs[i], &stairs[i], sizeof(StairsRecord)), 0) << "stairs " << i;
    EXPECT_FALSE(stairsInUse(mission.stairs[2]));

    const NetworkCloset& door = mission.closets[0];
    EXPECT_EQ(door.x, 14);
    EXPECT_EQ(door.y, 4);
    EXPECT_EQ(door.animated, 1);
    EXPECT_STREQ(door.name, "DOOR-1A");
    EXPECT_EQ(std::vector<int32_t>(door.equipment, door.equipment + 9),
              (std::vector<int32_t>{2, 0, 1, 0, 0, 0, 0, 0, 0}));
    const NetworkCloset& server = mission.closets[1];
    EXPECT_EQ(server.x, 15);
    EXPECT_EQ(server.y, 8);
    EXPECT_EQ(server.animated, 0);
    EXPECT_STREQ(server.name, "SERVER");
    EXPECT_EQ(std::vector<int32_t>(server.equipment, server.equipment + 9),
              (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));

    const Lift& three = mission.lifts[0];
    EXPECT_EQ(std::vector<int32_t>({three.floorCount, three.firstFloor, three.speed, three.startDelay}),
              (std::vector<int32_t>{3, 1, 2, 5}));
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_EQ(three.floorPositions[k].x, 3 + k) << "floor " << k + 1;
        EXPECT_EQ(three.floorPositions[k].y, 7) << "floor " << k + 1;
    }
    const Lift& two = mission.lifts[1];
    EXPECT_EQ(std::vector<int32_t>({two.floorCount, two.firstFloor, two.speed, two.startDelay}),
              (std::vector<int32_t>{2, 0, 0, 0}));
    EXPECT_EQ(two.floorPositions[0].x, 9);
    EXPECT_EQ(two.floorPositions[1].x, 10);
    EXPECT_FALSE(liftInUse(mission.lifts[2]));

    const MissionParameters& p = mission.parameters;
    EXPECT_EQ(p.startX, 11);
    EXPECT_EQ(p.startY, 16);
    EXPECT_EQ(p.victoryCondition, victoryLeaders);
    EXPECT_EQ(p.levelValues.timeLimit[0], 10);
    EXPECT_EQ(p.levelValues.timeLimit[1], 20);
    EXPECT_EQ(p.firstDamagedBlock, 11);

    EXPECT_EQ(line(mission.texts.briefing, 0), "HELLO AGENT");
    EXPECT_EQ(line(mission.texts.briefing, 1), "GO");
    EXPECT_EQ(line(mission.texts.victory, 0), "WELL DONE");
}

// Unscaled: scenario passes run fastest so.
class EveryModeScenario : public EditorProcessTest {
  protected:
    void SetUp() override {
        EditorProcessTest::SetUp();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
};

TEST_F(EveryModeScenario, AMissionBuiltInEveryModeIsSavedAndLoadedBackWhole) {
    // A new mission starts from a block set alone: FRESH has a .blk and nothing else.
    fs::copy_file(folder.file("missions/DEMO.blk"), folder.file("missions/FRESH.blk"));
    const int32_t blockCount = int32_t(fs::file_size(folder.file("missions/DEMO.inf")) / 16) - 1;
    ASSERT_GT(blockCount, 10);

    ScriptBuilder s;
    s.key(keyF11);
    s.typed("fresh");
    s.enter();

    // Map editor: paint a row with the left button held, mark an area with two right clicks, fill it,
    // number its top row, copy it, paste it on layer 2, grab a block, then make layer 1 larger.
    s.key(keyX, 3); // block 3
    s.pointAt(2, 2);
    s.holdLeft();
    s.pointAt(3, 2);
    s.pointAt(4, 2);
    s.releaseLeft();
    s.pointAt(2, 5);
    s.rightClick();
    s.pointAt(4, 6);
    s.rightClick();
    s.keys({keyX, keyF, keyB, keyP}); // block 4: fill, number 4 5 6, copy
    s.key(key2);
    s.pointAt(10, 3);
    s.key(keyT);
    s.key(key1);
    s.pointAt(3, 5);
    s.key(keyG); // block 5
    s.pointAt(8, 8);
    s.leftClick();
    s.keys({keyO, keyK, keyM, keyRight, keyEnter}); // 31 x 23

    // Block-info editor on the highest block: flags set with the left button, one cleared with the
    // right, then copied onto the block below it.
    s.key(keyF2);
    s.key(keyS, blockCount / 10 + 1);
    s.pointAtPixel(8, 32); // OBST of the top-left quarter
    s.leftClick();
    s.pointAtPixel(191, 44); // VISI of the bottom-right quarter
    s.leftClick();
    s.pointAtPixel(60, 36); // DOOR of quarter 5
    s.leftClick();
    s.rightClick();
    s.pointAtPixel(84, 40); // OPEN of quarter 9
    s.leftClick();
    s.keys({keyP, keyZ, keyT});

    // Exact actors: a leader turned twice, a type 27 turned back once, one removed and its slot taken
    // again by a type 29.
    s.key(keyF3);
    s.key(keyS, 2);
    s.key(keyX, 7); // 28
    s.pointAt(5, 3);
    s.leftClick();
    s.keys({keyW, keyW, keyZ});
    s.pointAt(7, 3);
    s.leftClick();
    s.key(keyQ);
    s.pointAt(9, 3);
    s.leftClick();
    s.rightClick();
    s.key(keyX, 2);
    s.pointAt(11, 3);
    s.leftClick();

    // Random locations of four types, two on one cell and the higher one removed again.
    s.key(keyF4);
    s.pointAt(3, 9);
    s.leftClick(); // whip
    s.key(keyX);
    s.pointAt(4, 9);
    s.leftClick(); // drill
    s.key(keyZ, 2);
    s.pointAt(5, 9);
    s.leftClick(); // leader
    s.key(keyA);
    s.pointAt(6, 9);
    s.leftClick(); // big medikit
    s.leftClick();
    s.rightClick();

    // Stairs: two, each with its end, the first one's ends turned.
    s.key(keyF5);
    s.pointAt(8, 5);
    s.leftClick();
    s.pointAt(12, 5);
    s.rightClick();
    s.pointAt(8, 5);
    s.key(keyW);
    s.pointAt(12, 5);
    s.key(keyQ, 2);
    s.pointAt(8, 9);
    s.leftClick();
    s.pointAt(10, 9);
    s.rightClick();

    // Closets 0 and 1, each with a name and equipment; the first animated.
    s.key(keyF6);
    s.pointAt(14, 4);
    s.leftClick();
    s.key(keyN);
    s.typed("door-1a\r");
    s.keys({keyF, key1, key1, key3, keyX});
    s.pointAt(15, 8);
    s.leftClick();
    s.key(keyN);
    s.typed("SERVER\r");
    s.key(key9);

    // Lifts: three floors from floor 1 with a speed and a start delay, then two floors from floor 0.
    s.key(keyF7);
    s.key(keyRight, 3);
    s.keys({keyDown, keyRight, keyDown, keyRight, keyRight, keyDown, keyRight});
    for (int32_t floor = 1; floor <= 3; floor++) {
        s.pointAt(2 + floor, 7);
        s.key(key1 + floor - 1);
    }
    s.key(keyX);
    s.key(keyRight, 2);
    s.pointAt(9, 7);
    s.key(key0);
    s.pointAt(10, 7);
    s.key(key1);

    // Parameters: the start cell, the victory condition, two time limits, the first damaged block.
    s.key(keyF8);
    s.keys({keyX, keyRight, keyS, keyDown, keyDown, keyDown, keyX, keyDown, keyS, keyRight, keyS, keyS});
    s.key(keyUp, 5);
    s.key(keyS);

    // Both texts.
    s.key(keyF9);
    s.typed("hello agent\rgo");
    s.key(keyTab);
    s.typed("well done");

    // Saved beside its block set under the name the prompt offers.
    s.key(keyF12);
    s.enter();
    ASSERT_EQ(runScript(s.steps), exitStatusOk);

    EXPECT_TRUE(invariantViolations().empty());
    expectWhatWasBuilt(blockCount);
    MissionFileSet saved;
    encodeMissionFiles(&saved);
    EXPECT_EQ(readFile(folder.file("missions/FRESH.map")), saved.map);
    EXPECT_EQ(readFile(folder.file("missions/FRESH.inf")), saved.blockInfo);
    EXPECT_EQ(readFile(folder.file("missions/FRESH.mis")), saved.mission);
    const MissionCopy built = copyOfMission();

    // A fresh editor loads it.
    resetEditorAndHost();
    ScriptBuilder load;
    load.key(keyF11);
    load.typed("FRESH");
    load.enter();
    ASSERT_EQ(runScript(load.steps), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "FRESH");
    expectWhatWasBuilt(blockCount);
    expectSameMission(built, copyOfMission());
    MissionFileSet again;
    encodeMissionFiles(&again);
    EXPECT_EQ(again.map, saved.map);
    EXPECT_EQ(again.blockInfo, saved.blockInfo);
    EXPECT_EQ(again.mission, saved.mission);
}

TEST_F(EveryModeScenario, FlagsOfTheHighestBlockSurviveASaveAndALoad) {
    const std::string demoInfo = readFile(folder.file("missions/DEMO.inf"));
    const int32_t blockCount = int32_t(demoInfo.size() / 16) - 1;
    ASSERT_GT(blockCount, 10);
    // The highest block's info as the demo has it, with VISI dragged across the bottom row and OBST
    // cleared in the top-left quarter.
    std::string expected = demoInfo.substr(size_t(blockCount) * 16);
    for (int32_t quarter = 12; quarter < 16; quarter++) expected[size_t(quarter)] |= char(blockVisible);
    expected[0] = char(uint8_t(expected[0]) & ~blockObstacle);
    ASSERT_NE(expected, demoInfo.substr(size_t(blockCount) * 16)) << "the edit must change the demo's flags";

    ScriptBuilder s;
    s.key(keyF11);
    s.typed("DEMO");
    s.enter();
    s.key(keyF2);
    s.key(keyS, blockCount / 10 + 1);
    s.pointAtPixel(176, 44); // grid 7, bottom row, first quarter
    s.holdLeft();
    for (int32_t x : {180, 184, 188}) s.pointAtPixel(x, 44);
    s.releaseLeft();
    s.pointAtPixel(8, 32);
    s.rightClick();
    s.key(keyF12);
    s.enter();
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    const std::string written = readFile(folder.file("missions/DEMO.inf"));
    ASSERT_EQ(written.size(), size_t(blockCount + 1) * 16);
    EXPECT_EQ(written.substr(size_t(blockCount) * 16), expected);

    resetEditorAndHost();
    ScriptBuilder load;
    load.key(keyF11);
    load.typed("DEMO");
    load.enter();
    ASSERT_EQ(runScript(load.steps), exitStatusOk);
    ASSERT_EQ(mission.blockCount, blockCount);
    ASSERT_NE(mission.blockInfo, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mission.blockInfo[blockCount].quarter), 16),
              expected);
}

} // namespace
