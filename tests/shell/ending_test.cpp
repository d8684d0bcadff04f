// The editor ended other than by Esc, on the simulated host: quit signals in the main loop and in every
// page that runs frames, a lost display, a second signal while the copy is written, and the recovery
// copy that a load writes before it replaces unsaved work.
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "platform/ending.h"
#include "platform/frame_buffer.h"
#include "platform/little_endian.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "shell/mission_commands.h"
#include "shell/startup.h"
#include "tests/support/child_process.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The recovery copies in the working folder, by base name ("DEMO-20261215-101500").
std::vector<std::string> recoveryCopies() {
    std::vector<std::string> bases;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("recovery", ignored))
        if (entry.path().extension() == ".mis") bases.push_back(entry.path().stem().string());
    std::sort(bases.begin(), bases.end());
    return bases;
}

// The change every case makes to the demo: its start column, one up on the parameter page (F8, X).
// Gives the pass after it.
int32_t changeStartColumn(int32_t frame) {
    pressKey(frame, keyF8);
    pressKey(frame + 2, keyX);
    return frame + 4;
}

// The copy holds the demo with exactly that change: the demo's map, its mission file with the start
// column (its first value) one higher.
void expectCopyOfChangedDemo(const std::string& base) {
    EXPECT_EQ(readFile("recovery/" + base + ".map"), readFile("missions/DEMO.map")) << base;
    std::string copy = readFile("recovery/" + base + ".mis");
    std::string demo = readFile("missions/DEMO.mis");
    ASSERT_EQ(copy.size(), demo.size()) << base;
    EXPECT_EQ(readLittle32(reinterpret_cast<const uint8_t*>(copy.data())),
              readLittle32(reinterpret_cast<const uint8_t*>(demo.data())) + 1)
        << base;
    EXPECT_EQ(copy.substr(4), demo.substr(4)) << base;
}

// The hang-up a logout sends with its terminate. Windows has none: there a logout's notices all come
// as a terminate.
#ifdef _WIN32
constexpr int hangUp = SIGTERM;
#else
constexpr int hangUp = SIGHUP;
#endif

class Ending : public GameDataScenario {};

TEST_F(Ending, AQuitSignalEndsTheLoopAndEveryPageAsEscDoesAndKeepsTheWork) {
    // Each page is open when the signal arrives; the pass after the change opens it.
    struct Case {
        const char* where;
        int signal;
        std::vector<int32_t> keys; // from the pass after the change on, one every second pass
        const char* typed;         // then typed, one character every second pass
    } cases[] = {
        {"the main loop", SIGTERM, {}, ""},
        // The copy takes the name of the mission in force, not the text half typed at the prompt.
        {"the load prompt, a name half typed", hangUp, {keyF11}, "X"},
        {"the save prompt, a name half typed", SIGTERM, {keyF12}, "X"},
        {"a help page", SIGINT, {keyF10}, ""},
        {"the layer options page, a size changed", SIGTERM, {keyF1, keyO, keyK}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        resetEditorAndHost();
        fs::remove_all("recovery");
        int32_t frame = changeStartColumn(3);
        for (int32_t key : c.keys) pressKey(frame, key), frame += 2;
        for (const char* t = c.typed; *t; t++) typeChar(frame, uint8_t(*t)), frame += 2;
        simQuitSignalAt(msAtFrame(frame + 2), c.signal);
        testing::internal::CaptureStderr();
        EXPECT_EQ(startEditor("DEMO"), exitStatusOk);
        std::string said = testing::internal::GetCapturedStderr();
        platformExitHook();
        EXPECT_LT(simNow(), msAtFrame(frame + 6)) << "the signal ended it, not the scenario's safety net";
        EXPECT_TRUE(simQuitSignalsCaught());
        EXPECT_FALSE(simSignalEnded());
        EXPECT_FALSE(simWindow().exists) << "the exit hook ran as after Esc";
        std::string name = c.signal == SIGTERM ? "SIGTERM" : c.signal == SIGHUP ? "SIGHUP" : "SIGINT";
        EXPECT_NE(said.find("qarn-editor: " + name + ": quitting as Esc does"), std::string::npos) << said;

        std::vector<std::string> copies = recoveryCopies();
        ASSERT_EQ(copies.size(), 1u) << said;
        EXPECT_EQ(copies[0].rfind("DEMO-", 0), 0u);
        MissionFileSet inMemory;
        encodeMissionFiles(&inMemory);
        EXPECT_EQ(readFile("recovery/" + copies[0] + ".mis"), inMemory.mission);
        EXPECT_EQ(readFile("recovery/" + copies[0] + ".map"), inMemory.map);
        if (c.keys.size() == 3) { // Esc on the options page applies its sizes, so the copy has them
            EXPECT_EQ(mission.layers[0].header.xSize, 37 + 10);
        } else {
            expectCopyOfChangedDemo(copies[0]);
        }
    }
}

TEST_F(Ending, AQuitSignalWithoutChangesWritesNothing) {
    simQuitSignalAt(msAtFrame(5), SIGTERM);
    EXPECT_EQ(startEditor("DEMO"), exitStatusOk);
    platformExitHook();
    EXPECT_LT(simNow(), msAtFrame(10));
    EXPECT_TRUE(recoveryCopies().empty());
}

TEST(QuitSignal, OnlyASignalWhileTheCopyIsWrittenEndsAtOnce) {
    resetEnding();
    // A logout sends a terminate and a hang-up together: the second only waits for the first.
    quitSignalArrived(SIGTERM);
    quitSignalArrived(hangUp);
    EXPECT_TRUE(quitRequested());
    EXPECT_STREQ(quitSignalName(), "SIGTERM");
    beginFinalWrite();
#ifdef _WIN32 // the runtime ends a process on a signal left to the default with status 3
    EXPECT_EXIT(quitSignalArrived(hangUp), testing::ExitedWithCode(3), "");
#else
    EXPECT_EXIT(quitSignalArrived(hangUp), testing::KilledBySignal(hangUp), "");
#endif

    // After Esc, the copy is written without any signal: the first one to arrive then is only noted.
    resetEnding();
    beginFinalWrite();
    quitSignalArrived(SIGINT);
    EXPECT_STREQ(quitSignalName(), "SIGINT");
    resetEnding();
}

// The demo, with the change when the argument's first number is 1 and the load prompt open with "X"
// typed when its second is, and the display lost two passes later. It ends the process; what it says
// goes to the file "said" in the working folder, for the parent to read with the copy.
int editorLosingItsDisplay(const std::string& argument) {
    int change = 0, inPrompt = 0;
    if (std::sscanf(argument.c_str(), "%d %d", &change, &inPrompt) != 2) return 2;
    if (!std::freopen("said", "wb", stderr)) return 3;
    resetEditorAndHost();
    int32_t frame = change ? changeStartColumn(3) : 3;
    if (inPrompt) {
        pressKey(frame, keyF11);
        typeChar(frame + 2, 'X');
        frame += 4;
    }
    simLoseDisplayAt(msAtFrame(frame + 2));
    startEditor("DEMO");
    return 4; // the lost display should have ended the process
}
const bool editorLosingItsDisplayKnown =
    registerChildBody("editor-losing-its-display", editorLosingItsDisplay);

// The lost display ends the process: each case runs in a process of its own, which writes into the
// working folder the parent then reads.
TEST_F(Ending, ALostDisplayWritesTheCopyAndEndsAtOnce) {
    ASSERT_TRUE(editorLosingItsDisplayKnown);
    struct Case {
        const char* what;
        bool change;
        bool inPrompt; // the load prompt open, "X" typed after the name
    } cases[] = {
        {"a change", true, false}, {"no change", false, false}, {"a change, in the prompt", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("recovery");
        ChildProcess child;
        ASSERT_TRUE(startChild(&child, "editor-losing-its-display",
                               std::to_string(int(c.change)) + " " + std::to_string(int(c.inPrompt))));
        int status = -1;
        EXPECT_TRUE(waitForChild(&child, &status));
        EXPECT_EQ(status, exitStatusDisplayLost);
        const std::string said = readFile("said");
        EXPECT_NE(said.find("qarn-editor: the display is gone (the simulated display went away): ending\n"),
                  std::string::npos)
            << said;
        std::vector<std::string> copies = recoveryCopies();
        ASSERT_EQ(copies.size(), c.change ? 1u : 0u) << said;
        if (!c.change) continue;
        EXPECT_EQ(copies[0].rfind("DEMO-", 0), 0u) << "named after the mission in force: " << copies[0];
        expectCopyOfChangedDemo(copies[0]);
    }
}

TEST_F(Ending, TheExitHookLeavesAGoneDisplayAlone) {
    quitAtFrame(3);
    ASSERT_EQ(startEditor(), exitStatusOk);
    ASSERT_TRUE(frameBuffer.ready);
    ending.displayGone = true;
    platformExitHook();
    EXPECT_TRUE(simWindow().exists) << "no call reached the display";
    EXPECT_EQ(simWindow().destroyCount, 0);
    EXPECT_EQ(window.windowExists, 0);
}

// What the recovery folder holds after each pass of the main loop.
std::vector<size_t> copiesAfterPass;
void countCopies() {
    copiesAfterPass.push_back(recoveryCopies().size());
}

TEST_F(Ending, ALoadKeepsUnsavedWorkFirst) {
    struct Case {
        const char* what;
        bool change;
        bool confirm; // Enter, else Esc at the prompt
        bool copied;
    } cases[] = {
        {"a change, then a mistyped name confirmed", true, true, true},
        {"no change, then a name confirmed", false, true, false},
        {"a change, then Esc at the prompt", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        fs::remove_all("recovery");
        copiesAfterPass.clear();
        mainLoopHooks.afterPass = countCopies;
        int32_t frame = c.change ? changeStartColumn(3) : 3;
        pressKey(frame, keyF11);
        for (char ch : std::string("NOSUCH")) typeChar(++frame, uint8_t(ch)); // after "DEMO"
        typeChar(++frame, c.confirm ? 13 : 27);
        quitAtFrame(frame + 6);
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("DEMO"), exitStatusOk);
        testing::internal::GetCapturedStderr();
        platformExitHook();
        ASSERT_FALSE(copiesAfterPass.empty());
        EXPECT_EQ(copiesAfterPass.back(), c.copied ? 1u : 0u) << "the copies before the quit";
        if (c.confirm) {
            EXPECT_EQ(mission.layers[0].header.xSize, 20) << "the load emptied the map";
        }
        if (!c.copied) continue;
        std::vector<std::string> copies = recoveryCopies();
        ASSERT_EQ(copies.size(), 1u) << "the load took the emptied mission as loaded: no copy at quit";
        EXPECT_EQ(copies[0].rfind("DEMO-", 0), 0u) << "filed under the name the work had";
        expectCopyOfChangedDemo(copies[0]);
    }
}

// F11 loads as it always did even when the unsaved changes cannot be kept: standard error and the
// title say they are lost.
TEST_F(Ending, ALoadWhoseCopyCannotBeWrittenStillLoadsAndSaysTheChangesAreLost) {
    writeBytes("recovery", "a file where the folder would go");
    int32_t frame = changeStartColumn(3);
    pressKey(frame, keyF11);
    for (char ch : std::string("NOSUCH")) typeChar(++frame, uint8_t(ch)); // after "DEMO"
    typeChar(++frame, 13);
    quitAtFrame(frame + 6);
    testing::internal::CaptureStderr();
    ASSERT_EQ(startEditor("DEMO"), exitStatusOk) << "what the load left is as loaded: nothing to keep";
    std::string said = testing::internal::GetCapturedStderr();
    platformExitHook();
    EXPECT_EQ(mission.layers[0].header.xSize, 20) << "the load emptied the map";
    EXPECT_STREQ(mission.missionName, "DEMONOSUCH");
    EXPECT_NE(
        said.find("qarn-editor: the mission has unsaved changes and could not be written to recovery/DEMO-"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("qarn-editor: DEMONOSUCH: new mission; the unsaved changes of DEMO are lost\n"),
              std::string::npos)
        << said;
    const std::vector<std::string>& titles = simWindowTitles();
    EXPECT_NE(std::find(titles.begin(), titles.end(),
                        "QARN Editor - DEMONOSUCH - new mission; the unsaved changes of DEMO are lost"),
              titles.end());
}

// Esc quits at once, even when the copy cannot be written: the changes are lost, and the status says so.
TEST_F(Ending, AQuitWhoseCopyCannotBeWrittenEndsAtOnceWithAFailure) {
    for (int signal : {0, SIGTERM}) {
        SCOPED_TRACE(signal ? "a quit signal" : "Esc");
        resetEditorAndHost();
        fs::remove_all("recovery");
        writeBytes("recovery", "a file where the folder would go");
        int32_t frame = changeStartColumn(3);
        if (signal)
            simQuitSignalAt(msAtFrame(frame + 2), signal);
        else
            pressKey(frame + 2, keyEsc);
        quitAtFrame(frame + 20); // the scenario's safety net, which must not be needed
        testing::internal::CaptureStderr();
        EXPECT_EQ(startEditor("DEMO"), exitStatusWorkNotKept);
        std::string said = testing::internal::GetCapturedStderr();
        platformExitHook();
        EXPECT_LT(simNow(), msAtFrame(frame + 6)) << "the first Esc ended it";
        EXPECT_NE(said.find("could not be written to recovery/DEMO-"), std::string::npos) << said;
        EXPECT_NE(said.find("qarn-editor: quitting; the unsaved changes are lost\n"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("F12 saves"), std::string::npos) << said;
    }
}

} // namespace
