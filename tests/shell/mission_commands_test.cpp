// F11 and F12 on the simulated host: the name prompt, loading and saving the mission's files, the
// mission named on the command line, and the recovery copy of unsaved changes at quit.
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "objects/location_index.h"
#include "objects/location_walk.h"
#include "objects/object_screen.h"
#include "objects/stairs_editor.h"
#include "render/block_set.h"
#include "shell/mission_commands.h"
#include "shell/startup.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Types each character of text at consecutive frames from frame on; gives the frame after the last.
int32_t typeText(int32_t frame, const char* text) {
    for (const char* c = text; *c; c++) typeChar(frame++, uint8_t(*c));
    return frame;
}

// Enter as the real host delivers it: the key and its typed character.
void pressEnter(int32_t frame) {
    pressKey(frame, keyEnter);
    typeChar(frame, 13);
}

void pressEsc(int32_t frame) {
    typeChar(frame, 27);
}

class MissionCommands : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path()));
    }
    void TearDown() override { resetEditorAndHost(); }

    WorkingFolder folder;
};

TEST_F(MissionCommands, SaveUnderANewNameThenLoadGivesTheMissionBack) {
    // The demo, a parameter changed on the parameter page (the start x, one up), saved as "mine".
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "DEMO");
    pressEnter(frame);
    pressKey(frame + 3, keyF8);
    pressKey(frame + 5, keyX);
    pressKey(frame + 7, keyF12);
    for (int32_t i = 0; i < 4; i++) typeChar(frame + 9 + i, 8);
    frame = typeText(frame + 13, "mine");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(runEditor(), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "MINE") << "lower case is saved as upper case";
    for (const char* file : {"MINE.map", "MINE.inf", "MINE.mis"})
        EXPECT_TRUE(fs::exists(folder.file(std::string("missions/") + file))) << file;
    MissionFileSet saved;
    encodeMissionFiles(&saved);
    EXPECT_EQ(readFile(folder.file("missions/MINE.map")), readFile(folder.file("missions/DEMO.map")));
    EXPECT_EQ(readFile(folder.file("missions/MINE.mis")), saved.mission);
    EXPECT_NE(saved.mission, readFile(folder.file("missions/DEMO.mis"))) << "the start x changed";
    EXPECT_TRUE(filesIn(folder.file("recovery")).empty()) << "saved: nothing to recover";

    // A fresh editor loads it back.
    const int32_t startX = mission.parameters.startX;
    resetEditorAndHost();
    pressKey(3, keyF11);
    frame = typeText(5, "MINE");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(mission.parameters.startX, startX);
    MissionFileSet loaded;
    encodeMissionFiles(&loaded);
    EXPECT_EQ(loaded.mission, saved.mission);
    EXPECT_EQ(loaded.map, saved.map);
}

TEST_F(MissionCommands, LoadOfTheDemoCentresTheViewOnTheStartCell) {
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "demo");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(runEditor(), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "DEMO");
    EXPECT_GT(blockSet.count, 0u);
    EXPECT_GT(mission.blockCount, 0);
    ASSERT_NE(mission.blockInfo, nullptr);
    // The view holds the start cell near the centre, clamped to the layer limits.
    int32_t cellX = (editor.viewX + 160) / 16, cellY = (editor.viewY + 112) / 16;
    EXPECT_LE(std::abs(cellX - mission.parameters.startX), 10);
    EXPECT_LE(std::abs(cellY - mission.parameters.startY), 7);
}

TEST_F(MissionCommands, PromptEditingRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> typed; // one character per frame, ended by Enter
        const char* stored;
    } cases[] = {
        {"thirteenth character ignored",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'},
         "ABCDEFGHIJKL"},
        {"backspace on an empty name", {8, 8, 'X'}, "X"},
        {"backspace removes the last", {'A', 'B', 8, 'C'}, "AC"},
        {"lower case becomes upper case", {'q', 'a', 'r', 'n'}, "QARN"},
        {"96 and above refused, Ctrl letters refused", {'`', '{', '~', 1, 200, '_', '1'}, "_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        pressKey(3, keyF12);
        int32_t frame = 5;
        for (uint8_t ch : c.typed) typeChar(frame++, ch);
        pressEnter(frame);
        quitAtFrame(frame + 3);
        ASSERT_EQ(runEditor(), exitStatusOk);
        EXPECT_STREQ(mission.missionName, c.stored);
    }
}

TEST_F(MissionCommands, EscAtThePromptChangesNothingButKeepsTheName) {
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "XY");
    pressEsc(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(startEditor(), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "XY");
    EXPECT_EQ(mission.layers[0].header.xSize, 20); // the reset of start-up, untouched by the load
    EXPECT_EQ(blockSet.count, 0u) << "nothing was loaded";
}

TEST_F(MissionCommands, LoadOfANameWithoutFilesEmptiesTheMapOnly) {
    // First the demo, then a name that has no files: an empty map, the demo's block set, a zeroed
    // block-info table of its size, and the demo's parameters and objects.
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "DEMO");
    pressEnter(frame);
    pressKey(frame + 3, keyF11);
    for (int32_t i = 0; i < 4; i++) typeChar(frame + 5 + i, 8);
    frame = typeText(frame + 9, "NONE");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(startEditor(), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "NONE");
    EXPECT_EQ(mission.layers[0].header.xSize, 20);
    EXPECT_EQ(mission.layers[0].header.ySize, 13);
    for (int32_t i = 0; i < 20 * 13; i++) ASSERT_EQ(mission.layers[0].cells[i], 0) << i;
    EXPECT_GT(mission.blockCount, 0) << "the demo's block set stays";
    ASSERT_NE(mission.blockInfo, nullptr);
    for (int32_t n = 0; n <= mission.blockCount; n++)
        for (uint8_t byte : mission.blockInfo[n].quarter) ASSERT_EQ(byte, 0) << "block " << n;
    bool anyActor = false;
    for (const ExactActor& actor : mission.exactActors) anyActor |= exactActorInUse(actor);
    EXPECT_TRUE(anyActor) << "the demo's objects stay";
}

TEST_F(MissionCommands, SaveToAMissingFolderWritesNothing) {
    fs::remove_all(folder.file("missions"));
    pressKey(3, keyF12);
    int32_t frame = typeText(5, "LOST");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(startEditor(), exitStatusOk);
    EXPECT_FALSE(fs::exists(folder.file("missions")));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"data", "qarn.cfg"}));
}

TEST_F(MissionCommands, SaveAndLoadEndTheStairsSelection) {
    for (ScanCode key : {keyF11, keyF12}) {
        resetEditorAndHost();
        stairsEditor.selectedStairs = 3;
        pressKey(3, key);
        pressEsc(5); // even a cancelled prompt ends it
        quitAtFrame(8);
        ASSERT_EQ(startEditor(), exitStatusOk);
        EXPECT_EQ(stairsEditor.selectedStairs, -1) << key;
    }
}

// The random actor overlay keeps its counts from frame to frame: a load made while it is shown must
// give the loaded mission's counts, not the empty mission's.
TEST_F(MissionCommands, ALoadInTheRandomActorEditorCountsTheLoadedLocations) {
    pressKey(2, keyF4);
    pressKey(6, keyF11);
    int32_t frame = typeText(8, "DEMO");
    pressEnter(frame);
    quitAtFrame(frame + 4);
    ASSERT_EQ(runEditor(), exitStatusOk);
    ASSERT_EQ(editor.mode, randomActorEditorMode);
    LocationTally loaded;
    walkRandomLocationsPlainly(
        mission.randomLocations, randomLocationCapacity, objectCellWindow(), &loaded, [](int32_t, void*) {},
        nullptr);
    EXPECT_EQ(loaded.byType[37], 4) << "the demo has four of each kind";
    for (int32_t e = 0; e <= actorTypeCount; e++)
        EXPECT_EQ(randomLocationIndex.tally.byType[e], loaded.byType[e]) << "entry " << e;
}

TEST_F(MissionCommands, RecoveryCopyOnlyForUnsavedChanges) {
    struct Case {
        const char* name;
        bool change;
        bool saveAfter;
        bool expectRecovery;
    } cases[] = {
        {"no change", false, false, false},
        {"a change", true, false, true},
        {"a change, then saved", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        fs::remove_all(folder.file("recovery"));
        ASSERT_TRUE(writeGameData(folder.path()));
        pressKey(3, keyF11);
        int32_t frame = typeText(5, "DEMO");
        pressEnter(frame);
        frame += 3;
        if (c.change) pressKey(frame++, keyF8), pressKey(frame++, keyX); // the start x of the parameter page
        if (c.saveAfter) {
            pressKey(frame, keyF12);
            pressEnter(frame + 2);
            frame += 4;
        }
        quitAtFrame(frame + 3);
        const std::string before = readFile(folder.file("missions/DEMO.mis"));
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor(), exitStatusOk);
        std::string said = testing::internal::GetCapturedStderr();
        std::vector<std::string> written = filesIn(folder.file("recovery"));
        if (!c.expectRecovery) {
            EXPECT_TRUE(written.empty());
            EXPECT_EQ(said, "");
            continue;
        }
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[0].rfind("DEMO-", 0), 0u) << written[0];
        EXPECT_NE(said.find("recovery/DEMO-"), std::string::npos) << said;
        EXPECT_EQ(readFile(folder.file("missions/DEMO.mis")), before) << "the mission's own files stay";
        std::string base = written[0].substr(0, written[0].size() - 4);
        EXPECT_EQ(readFile(folder.file("recovery/" + base + ".mis")).size() > 0, true);
    }
}

TEST_F(MissionCommands, StartOnAMissionNamedOnTheCommandLine) {
    quitAtFrame(3);
    ASSERT_EQ(startEditor("demo"), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "DEMO");
    EXPECT_GT(mission.blockCount, 0);

    resetEditorAndHost();
    quitAtFrame(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("NOSUCH"), exitStatusOk) << "an unknown name still starts the editor";
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("NOSUCH"), std::string::npos) << said;
    EXPECT_EQ(mission.layers[0].header.xSize, 20);
    EXPECT_TRUE(filesIn(folder.file("recovery")).empty()) << "an empty start is no change";
}

} // namespace
