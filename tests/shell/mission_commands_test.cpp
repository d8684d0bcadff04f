// F11 and F12 on the simulated host: the name prompt, loading and saving the mission's files, the
// mission named on the command line, and the recovery copy of unsaved changes at quit.
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "objects/location_index.h"
#include "objects/location_walk.h"
#include "objects/object_screen.h"
#include "objects/stairs_editor.h"
#include "platform/frame_buffer.h"
#include "platform/little_endian.h"
#include "render/block_set.h"
#include "shell/mission_commands.h"
#include "shell/startup.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/child_process.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Standard error without the lines that announce a load or a save (the window title's messages), which
// every load and save writes: what is left is what the files made the editor say.
std::string withoutAnnouncements(const std::string& said) {
    std::string kept;
    size_t start = 0;
    while (start < said.size()) {
        size_t end = said.find('\n', start);
        end = end == std::string::npos ? said.size() : end + 1;
        const std::string line = said.substr(start, end - start);
        const bool announcement =
            line.ends_with(": loaded\n") || line.ends_with(": saved\n") || line.ends_with(": new mission\n");
        if (!announcement) kept += line;
        start = end;
    }
    return kept;
}

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Types each character of text on its keys, every other frame from frame on; gives the frame after
// the last.
int32_t typeText(int32_t frame, const char* text) {
    for (const char* c = text; *c; c++, frame += 2) typeChar(frame, uint8_t(*c));
    return frame;
}

// The Enter key, which types its character 13.
void pressEnter(int32_t frame) {
    pressKey(frame, keyEnter);
}

void pressEsc(int32_t frame) {
    pressKey(frame, keyEsc);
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
    for (int32_t i = 0; i < 4; i++) typeChar(frame + 9 + 2 * i, 8);
    frame = typeText(frame + 17, "mine");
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
        std::vector<uint8_t> typed; // one character every other frame, ended by Enter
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
        for (uint8_t ch : c.typed) {
            typeChar(frame, ch);
            frame += 2;
        }
        pressEnter(frame);
        quitAtFrame(frame + 3);
        ASSERT_EQ(runEditor(), exitStatusOk);
        EXPECT_STREQ(mission.missionName, c.stored);
    }
}

// Esc at either prompt changes nothing, and puts back the name of the mission in force: a name typed
// and cancelled must not become the target of the next save. MINE is another mission, which a save of
// DEMO aimed at it would replace.
TEST_F(MissionCommands, EscAtThePromptPutsBackTheNameOfTheMissionInForce) {
    for (ScanCode cancelled : {keyF11, keyF12}) {
        SCOPED_TRACE(cancelled == keyF11 ? "F11" : "F12");
        resetEditorAndHost();
        writeBytes(folder.file("missions/MINE.map"), "their map");
        writeBytes(folder.file("missions/MINE.mis"), "their mission");
        pressKey(3, cancelled);
        for (int32_t i = 0; i < 4; i++) typeChar(5 + 2 * i, 8);
        int32_t frame = typeText(13, "MINE");
        pressEsc(frame);
        pressKey(frame + 3, keyF8);
        pressKey(frame + 5, keyX); // a change
        pressKey(frame + 7, keyF12);
        pressEnter(frame + 9); // the prompt holds the name of the mission in force
        quitAtFrame(frame + 12);
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(mission.missionName, "DEMO");
        EXPECT_TRUE(readFile(folder.file("missions/MINE.map")) == "their map") << "MINE's map replaced";
        EXPECT_TRUE(readFile(folder.file("missions/MINE.mis")) == "their mission") << "MINE's file replaced";
        MissionFileSet inMemory;
        encodeMissionFiles(&inMemory);
        EXPECT_TRUE(readFile(folder.file("missions/DEMO.mis")) == inMemory.mission) << "DEMO was not saved";
        EXPECT_TRUE(filesIn(folder.file("recovery")).empty());
    }

    // Before any mission: the name stays empty, and nothing is loaded.
    resetEditorAndHost();
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "XY");
    pressEsc(frame);
    quitAtFrame(frame + 3);
    ASSERT_EQ(startEditor(), exitStatusOk);
    EXPECT_STREQ(mission.missionName, "");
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
    for (int32_t i = 0; i < 4; i++) typeChar(frame + 5 + 2 * i, 8);
    frame = typeText(frame + 13, "NONE");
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
            EXPECT_EQ(said.find("unsaved"), std::string::npos) << said; // the load and the save say only so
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

// Each quit over unsaved changes adds a whole copy: only the newest ten copies of the mission stay. The
// copy just written stays whatever the time in its name (here older than the others, as after the
// clock was set back), newest goes by the time in the name and then by the number after it (-11 is
// newer than -9), and nothing else is touched: another mission's copies, files of other names, and
// a folder that looks like a copy.
TEST_F(MissionCommands, RecoveryKeepsTheNewestTenCopiesOfTheMission) {
    const std::string future = "DEMO-20990101-000000";
    std::vector<std::string> ours = {future, "DEMO-20000101-000000", "DEMO-20000101-000000-2"};
    for (int32_t n = 2; n <= 11; n++) ours.push_back(future + "-" + std::to_string(n));
    // The lower-case name has a time of its own: Windows would take it for DEMO's copy of that time.
    const std::vector<std::string> notOurs = {"DEMO2-20000101-000000.map", "DEMO2-20000101-000000.mis",
                                              "DEMO-20000101-000000.txt",  "DEMO-20000101-000000-02.mis",
                                              "DEMO-2000011-000000.mis",   "KEEP-DEMO-20000101-000000.mis",
                                              "demo-20000102-000000.mis",  "DEMO-notes.mis"};
    fs::create_directories(folder.file("recovery"));
    for (const std::string& base : ours)
        for (const char* extension : {".map", ".inf", ".mis"})
            writeBytes(folder.file("recovery/" + base + extension), "old copy");
    for (const std::string& file : notOurs) writeBytes(folder.file("recovery/" + file), "not a copy of ours");
    fs::create_directories(folder.file("recovery/DEMO-19990101-000000.mis"));

    pressKey(3, keyF8);
    pressKey(5, keyX); // a change
    quitAtFrame(8);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
    testing::internal::GetCapturedStderr();

    std::set<std::string> left;
    for (const std::string& file : filesIn(folder.file("recovery"))) left.insert(file);
    std::set<std::string> expected(notOurs.begin(), notOurs.end());
    expected.insert("DEMO-19990101-000000.mis");
    for (int32_t n = 3; n <= 11; n++)
        for (const char* extension : {".map", ".inf", ".mis"})
            expected.insert(future + "-" + std::to_string(n) + extension);
    std::string written;
    for (const std::string& file : left)
        if (!expected.count(file) && file.ends_with(".mis")) written = file.substr(0, file.size() - 4);
    ASSERT_EQ(written.rfind("DEMO-20", 0), 0u) << "the copy just written";
    for (const char* extension : {".map", ".inf", ".mis"}) expected.insert(written + extension);
    EXPECT_EQ(left, expected);
    EXPECT_NE(readFile(folder.file("recovery/" + written + ".mis")), "old copy");
}

// Waits for the file at path to appear, for a minute at most: a process that died never makes it.
bool fileAppears(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One of the editors that quit at once, in a process of its own: argument N. It loads the demo, makes
// the start column 1000 + N its change, says it is ready (file ready-N) and writes its copy as soon as
// the file "go" appears, so that all write at the same moment.
int quittingEditor(const std::string& argument) {
    int index = 0;
    if (std::sscanf(argument.c_str(), "%d", &index) != 1) return 2;
    resetEditorAndHost();
    const bool loaded = loadMissionFiles("DEMO");
    rememberMissionAsSaved();
    mission.parameters.startX = 1000 + index;
    writeBytes("ready-" + argument, ""); // even when the load failed: the parent waits for every one
    if (!fileAppears("go")) return 4;
    if (!loaded) return 3;
    return writeRecoveryIfChanged() ? 0 : 1;
}
const bool quittingEditorKnown = registerChildBody("quitting-editor", quittingEditor);

// Editors on the same mission that all quit at once (a logout) each keep their own copy: none takes a
// name another one is writing at that moment.
TEST_F(MissionCommands, EditorsQuittingAtOnceKeepACopyEach) {
    ASSERT_TRUE(quittingEditorKnown);
    constexpr int32_t editors = 8;
    // The editors started are let go and waited for even when one fails to start: none is left waiting.
    std::vector<ChildProcess> children;
    for (int32_t i = 0; i < editors; i++) {
        ChildProcess child;
        if (!startChild(&child, "quitting-editor", std::to_string(i))) break;
        children.push_back(child);
    }
    for (size_t i = 0; i < children.size(); i++)
        EXPECT_TRUE(fileAppears("ready-" + std::to_string(i))) << "editor " << i << " never got ready";
    writeBytes("go", "");
    for (ChildProcess& child : children) {
        int result = -1;
        EXPECT_TRUE(waitForChild(&child, &result));
        EXPECT_EQ(result, 0);
    }
    ASSERT_EQ(children.size(), size_t(editors)) << "not every editor started";
    std::set<int32_t> kept;
    for (const std::string& file : filesIn(folder.file("recovery"))) {
        if (!file.ends_with(".mis")) continue;
        const std::string bytes = readFile(folder.file("recovery/" + file));
        ASSERT_GE(bytes.size(), 4u) << file;
        kept.insert(int32_t(readLittle32(reinterpret_cast<const uint8_t*>(bytes.data()))));
    }
    std::set<int32_t> expected;
    for (int32_t i = 0; i < editors; i++) expected.insert(1000 + i);
    EXPECT_EQ(kept, expected);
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

// A map or mission file that does not read whole is said on standard error, with where it ends: the
// editor shows what could be read, and without the line the next save would quietly write only that.
TEST_F(MissionCommands, ALoadSaysWhatItCouldNotRead) {
    const std::string map = readFile(folder.file("missions/DEMO.map"));
    const std::string missionFile = readFile(folder.file("missions/DEMO.mis"));
    struct Case {
        const char* name;
        const char* extension;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"a map cut short", ".map", map.substr(0, 3000),
         "missions/DEMO.map: the file ends inside layer 2 (at byte 3000): the cells it lacks read as empty; "
         "the "
         "editor shows what could be read, and a save writes only that (qarn-mission check missions/DEMO "
         "names "
         "each problem)\n"},
        {"a mission file cut short", ".mis", missionFile.substr(0, 1000),
         "missions/DEMO.mis: the file ends early (at byte 1000); the editor shows"},
        {"bytes after the map's last layer", ".map", map + "junk",
         "missions/DEMO.map: 4 bytes after its end (at byte " + std::to_string(map.size()) +
             ") are ignored; the editor shows"},
        {"bytes after the mission file's end", ".mis", missionFile + std::string(5, '\0'),
         "missions/DEMO.mis: 5 bytes after its end (at byte " + std::to_string(missionFile.size()) +
             ") are ignored; the editor shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        writeBytes(folder.file("missions/DEMO.map"), map);
        writeBytes(folder.file("missions/DEMO.mis"), missionFile);
        writeBytes(folder.file(std::string("missions/DEMO") + c.extension), c.bytes);
        quitAtFrame(3);
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
        const std::string said = withoutAnnouncements(testing::internal::GetCapturedStderr());
        EXPECT_EQ(said.rfind(std::string("qarn-editor: ") + c.said, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A file of the mission that is a pipe or a folder is refused unread, never waited on, and named.
TEST_F(MissionCommands, ALoadNamesAFileThatIsNoPlainFile) {
    struct Case {
        const char* what;
        bool (*make)(const std::string& path);
    } cases[] = {
#ifndef _WIN32 // Windows keeps no pipes in folders
        {"a pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }},
#endif
        {"a folder", [](const std::string& path) { return fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        fs::remove_all(folder.file("missions/DEMO.mis"));
        ASSERT_TRUE(c.make(folder.file("missions/DEMO.mis")));
        quitAtFrame(3);
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("qarn-editor: missions/DEMO.mis is not a plain file: it is not read\n"),
                  std::string::npos)
            << said;
    }
}

// ---- A mission is always whole

std::string shownPicture() {
    return std::string(reinterpret_cast<const char*>(frameBuffer.pixels),
                       size_t(frameBuffer.width) * frameBuffer.height);
}

// Saves the mission in memory as NAME at the prompt (after clearing the name shown), from frame on.
int32_t saveAs(int32_t frame, const char* name) {
    pressKey(frame, keyF12);
    for (int32_t i = 0; i < 13; i++) typeChar(frame + 2 + i, 8);
    frame = typeText(frame + 15, name);
    pressEnter(frame);
    return frame + 3;
}

// Save the demo under a new name: the map, block info and mission file are written, never a block set.
// A fresh editor on the new name takes the block set its map names and says so, so a change to that
// shared block set shows in every mission made from it.
TEST_F(MissionCommands, SaveUnderANewNameWritesThreeFilesAndKeepsTheBlockSetTheMapNames) {
    quitAtFrame(3);
    ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
    const std::string demoPicture = shownPicture();

    resetEditorAndHost();
    quitAtFrame(saveAs(3, "MYLEVEL"));
    ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
    std::vector<std::string> written;
    for (const std::string& file : filesIn(folder.file("missions")))
        if (file.rfind("MYLEVEL", 0) == 0) written.push_back(file);
    EXPECT_EQ(written, (std::vector<std::string>{"MYLEVEL.inf", "MYLEVEL.map", "MYLEVEL.mis"}));
    for (const char* extension : {".map", ".inf", ".mis"})
        EXPECT_EQ(readFile(folder.file(std::string("missions/MYLEVEL") + extension)),
                  readFile(folder.file(std::string("missions/DEMO") + extension)))
            << extension;

    resetEditorAndHost();
    quitAtFrame(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("MYLEVEL"), exitStatusOk);
    EXPECT_EQ(
        withoutAnnouncements(testing::internal::GetCapturedStderr()),
        "qarn-editor: missions/MYLEVEL.blk cannot be opened; using missions/DEMO.BLK, the block set its "
        "map names\n");
    EXPECT_EQ(shownPicture(), demoPicture) << "the same blocks show";

    // The designer updates the shared block set: the mission saved under the new name shows the change.
    const std::vector<BlockSource> plain(84, BlockSource{true, solidPicture(16, 16, 7)});
    writeBytes(folder.file("missions/DEMO.blk"), encodeBlockSet(16, 16, plain));
    resetEditorAndHost();
    quitAtFrame(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("MYLEVEL"), exitStatusOk);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blockSet.block), blockSet.fileSize),
              readFile(folder.file("missions/DEMO.blk")));
    EXPECT_NE(shownPicture(), demoPicture);
}

// When the mission's own block set is missing, the load takes the one its map names (in any case) and
// says so. A save writes no block set, and an existing one, even a broken one, stays as it is.
TEST_F(MissionCommands, ALoadTakesTheBlockSetTheMapNames) {
    fs::copy_file(folder.file("missions/DEMO.map"), folder.file("missions/COPY.map"));
    fs::copy_file(folder.file("missions/DEMO.mis"), folder.file("missions/COPY.mis"));
    fs::rename(folder.file("missions/DEMO.blk"), folder.file("missions/demo.Blk"));
    quitAtFrame(saveAs(3, "COPY"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("COPY"), exitStatusOk);
    const std::string said = withoutAnnouncements(testing::internal::GetCapturedStderr());
    EXPECT_EQ(said, "qarn-editor: missions/COPY.blk cannot be opened; using missions/DEMO.BLK, the block set "
                    "its map names\n");
    EXPECT_EQ(blockSet.count, 84u);
    EXPECT_FALSE(fs::exists(folder.file("missions/COPY.blk")));

    resetEditorAndHost();
    writeBytes(folder.file("missions/BROKEN.blk"), "not a block set");
    quitAtFrame(saveAs(3, "BROKEN"));
    ASSERT_EQ(startEditor("COPY"), exitStatusOk);
    EXPECT_EQ(readFile(folder.file("missions/BROKEN.blk")), "not a block set");
    EXPECT_TRUE(fs::exists(folder.file("missions/BROKEN.map")));
}

// Block info never shrinks: the 85 entries of the demo's ".inf", loaded while no block set is loaded,
// are saved back as they were.
TEST_F(MissionCommands, BlockInfoBeyondTheBlockSetIsKept) {
    fs::copy_file(folder.file("missions/DEMO.inf"), folder.file("missions/LOST.inf"));
    fs::copy_file(folder.file("missions/DEMO.mis"), folder.file("missions/LOST.mis"));
    const std::string inf = readFile(folder.file("missions/LOST.inf"));
    ASSERT_EQ(inf.size(), 85u * 16);
    quitAtFrame(saveAs(3, "LOST"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("LOST"), exitStatusOk);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no block set is loaded"), std::string::npos);
    EXPECT_EQ(mission.blockCount, 0);
    EXPECT_EQ(readFile(folder.file("missions/LOST.inf")), inf);
    EXPECT_FALSE(fs::exists(folder.file("missions/LOST.blk")));
}

// A block set of more blocks than a map cell can name is refused before it is read, with the reason;
// the 1 GB file costs nothing (the header says 134 million blocks).
TEST_F(MissionCommands, ABlockSetOfTooManyBlocksIsRefused) {
    std::string header(12, '\0');
    putU32(header, 0, 134217727);
    putU32(header, 4, 16);
    putU32(header, 8, 16);
    writeBytes(folder.file("missions/HUGE.blk"), header);
    fs::resize_file(folder.file("missions/HUGE.blk"), uint64_t(1) << 30);
    fs::copy_file(folder.file("missions/DEMO.mis"), folder.file("missions/HUGE.mis"));
    quitAtFrame(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("HUGE"), exitStatusOk);
    EXPECT_EQ(withoutAnnouncements(testing::internal::GetCapturedStderr()),
              "qarn-editor: missions/HUGE.blk holds more than the "
              "65535 blocks a map cell can name; no block set is "
              "loaded\n");
    EXPECT_EQ(blockSet.count, 0u);
    EXPECT_EQ(blockSet.block, nullptr);
}

std::map<std::string, std::string> folderContents(const std::string& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        contents[entry.path().generic_string()] = entry.is_symlink()
                                                      ? "-> " + fs::read_symlink(entry.path()).string()
                                                  : entry.is_regular_file() ? readFile(entry.path().string())
                                                                            : "folder";
    return contents;
}

// What the refusal of a mission name says is refused: the signs that lead outside missions/ and
// what Windows cannot store.
const std::string refusedInNames =
    "without \"/\", \"\\\", \":\", \"..\", \"<\", \">\", \"\"\", \"|\", \"?\" or \"*\", "
    "and no device name: CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, with "
    "or without an extension";

// Names that would lead outside missions/, links to files outside it and read-only files: each save is
// refused on standard error, saying why, and nothing is written anywhere.
TEST_F(MissionCommands, SavesThatWouldWriteOutsideOrOverReadOnlyFilesAreRefused) {
    fs::create_directories(folder.file("elsewhere"));
    writeBytes(folder.file("elsewhere/THEIRS"), "not the editor's");
#ifndef _WIN32 // Windows makes no links without special rights
    fs::create_symlink("../elsewhere/THEIRS", folder.file("missions/LINKED.inf"));
    for (const char* extension : {".map", ".mis"})
        fs::copy_file(folder.file(std::string("missions/DEMO") + extension),
                      folder.file(std::string("missions/LINKED") + extension));
#endif
    fs::copy_file(folder.file("missions/DEMO.map"), folder.file("missions/LOCKED.map"));
    fs::copy_file(folder.file("missions/DEMO.mis"), folder.file("missions/LOCKED.mis"));
    fs::permissions(folder.file("missions/LOCKED.mis"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        const char* typed;
        std::string said;
    } cases[] = {
        {"../../EVIL", "\"../../EVIL\" is no mission name (" + refusedInNames + "); nothing was saved\n"},
        {"..\\..\\Z", "\"..\\..\\Z\" is no mission name"},
        {"C:X", "\"C:X\" is no mission name"},
        {"A..B", "\"A..B\" is no mission name"},
        // Names Windows cannot store: a device, a device with an extension, a reserved sign.
        {"CON", "\"CON\" is no mission name (" + refusedInNames + "); nothing was saved\n"},
        {"COM9.X", "\"COM9.X\" is no mission name"},
        {"A?B", "\"A?B\" is no mission name"},
#ifndef _WIN32
        {"LINKED",
         "missions/LINKED was not saved: missions/LINKED.inf is a link to a file outside its folder"},
#endif
        {"LOCKED",
         "missions/LOCKED was not saved: missions/LOCKED.mis is read-only; none of its files was replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        resetEditorAndHost();
        const auto before = folderContents(folder.path());
        quitAtFrame(saveAs(3, c.typed));
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        auto after = folderContents(folder.path());
        for (auto it = after.begin(); it != after.end();)
            it = it->first.find("/recovery") != std::string::npos ? after.erase(it) : std::next(it);
        EXPECT_EQ(after, before);
    }
    // missions/../../EVIL and missions\..\..\Z would have been beside the working folder.
    for (const char* name : {"EVIL.map", "EVIL.mis", "Z.map", "Z.mis"})
        EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / name)) << name;
}

// A name that would lead outside missions/ is not loaded either: at the prompt or on the command line.
TEST_F(MissionCommands, LoadsFromOutsideAreRefused) {
    for (const char* extension : {".map", ".mis", ".blk"})
        fs::copy_file(folder.file(std::string("missions/DEMO") + extension),
                      folder.file(std::string("EVIL") + extension));
    quitAtFrame(3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("../EVIL"), exitStatusOk);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"../EVIL\" is not a mission name (1 to 12 letters, digits or signs, " +
                        refusedInNames + ")\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(blockSet.count, 0u) << "nothing was read";
    // The empty mission it starts with instead is nothing to keep or to flag as changed.
    EXPECT_TRUE(filesIn(folder.file("recovery")).empty());
    for (const std::string& title : simWindowTitles())
        EXPECT_EQ(title.find(" *"), std::string::npos) << title;

    resetEditorAndHost();
    pressKey(3, keyF11);
    int32_t frame = typeText(5, "..\\EVIL");
    pressEnter(frame);
    quitAtFrame(frame + 3);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor(), exitStatusOk);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nothing was loaded"), std::string::npos);
    EXPECT_EQ(blockSet.count, 0u);
    EXPECT_STREQ(mission.missionName, "..\\EVIL") << "kept for the next prompt, to be mended";
}

} // namespace
