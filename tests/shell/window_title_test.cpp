// The window's title through the whole editor on the simulated host: the mission's name, the mark of
// unsaved changes as steps close, undo and save move it, and the few seconds of what a load or a save
// did, on standard error too. Message boxes keep the window's first title.
#include "mission/mission.h"
#include "platform/atomic_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/window_title.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Long enough for a title message to pass: its ticks and a few passes more.
constexpr int32_t messageFrames = titleMessageTicks + 10;

struct TitleRun {
    uint32_t failWritesFrom; // virtual millisecond from which every write of a save fails, 0 never
};
TitleRun titleRun;

long writeFailsWithFullDisk(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

void failWritesWhenDue() {
    if (titleRun.failWritesFrom != 0 && simNow() >= titleRun.failWritesFrom)
        atomicFileCalls.write = writeFailsWithFullDisk;
}

class WindowTitle : public GameDataScenario {
  protected:
    void SetUp() override {
        GameDataScenario::SetUp();
        titleRun = {};
        mainLoopHooks.afterPass = failWritesWhenDue;
    }
};

TEST_F(WindowTitle, NamesTheMissionMarksChangesAndSaysWhatALoadAndASaveDid) {
    ScriptBuilder s;
    s.frame += 3;
    s.key(keyF11);
    s.typed("DEMO");
    s.enter();
    s.frame += messageFrames;
    s.key(keyF8);
    s.key(keyX); // a change
    s.ctrlKey(keyZ);
    s.ctrlKey(keyY);
    s.key(keyF12);
    s.enter();
    s.frame += messageFrames;
    s.key(keyX);
    titleRun.failWritesFrom = msAtFrame(s.frame - 1); // set by the pass before the save
    s.key(keyF12);
    s.enter();
    s.frame += messageFrames;
    s.key(keyF8); // a key that changes nothing, to run the passes up to here
    testing::internal::CaptureStderr();
    // The disk stays full: the quit's copy of the unsaved change fails too, and the status says so.
    ASSERT_EQ(runScript(s.steps), exitStatusWorkNotKept);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {
        "QARN Editor - UNNAMED",
        "QARN Editor - DEMO - loaded",
        "QARN Editor - DEMO",
        "QARN Editor - DEMO *",
        "QARN Editor - DEMO", // undone: the mission as loaded
        "QARN Editor - DEMO *",
        "QARN Editor - DEMO - saved",
        "QARN Editor - DEMO",
        "QARN Editor - DEMO *",
        "QARN Editor - DEMO * - save failed: missions/DEMO.map could not be written (No space left on "
        "device)",
        "QARN Editor - DEMO *",
    };
    EXPECT_EQ(simWindowTitles(), expected);
    EXPECT_EQ(simWindow().name, "QARN Editor") << "the window was created with the plain name";
    EXPECT_STREQ(window.windowName, "QARN Editor") << "message boxes keep it";
    EXPECT_NE(said.find("DEMO: loaded"), std::string::npos) << said;
    EXPECT_NE(said.find("DEMO: saved"), std::string::npos) << said;
    EXPECT_NE(
        said.find("DEMO: save failed: missions/DEMO.map could not be written (No space left on device)"),
        std::string::npos)
        << said;
}

TEST_F(WindowTitle, ANameWithoutAMissionIsANewMissionAndACancelledPromptChangesNothing) {
    ScriptBuilder s;
    s.frame += 3;
    s.key(keyF11);
    s.typed("NOWHERE");
    s.enter();
    s.frame += messageFrames;
    s.key(keyF12);
    s.typed("X");
    s.steps.push_back(key(s.frame, keyEsc)); // Esc and its typed character, which the prompt takes
    s.steps.push_back(type(s.frame, 27));
    s.frame += 2;
    s.frame += 10;
    testing::internal::CaptureStderr();
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {
        "QARN Editor - UNNAMED",
        "QARN Editor - NOWHERE - new mission",
        "QARN Editor - NOWHERE",
    };
    EXPECT_EQ(simWindowTitles(), expected);
    EXPECT_STREQ(mission.missionName, "NOWHERE") << "Esc puts back the name of the mission in force";
    EXPECT_NE(said.find("NOWHERE: new mission"), std::string::npos) << said;
}

TEST_F(WindowTitle, ALoadOverUnsavedChangesNamesTheirRecoveryCopy) {
    ScriptBuilder s;
    s.frame += 3;
    s.key(keyF11);
    s.typed("DEMO");
    s.enter();
    s.key(keyF8);
    s.key(keyX);
    s.key(keyF11);
    s.enter(); // DEMO again, over the change
    s.frame += messageFrames;
    s.key(keyF8);
    testing::internal::CaptureStderr();
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    testing::internal::GetCapturedStderr();
    const std::vector<std::string>& titles = simWindowTitles();
    ASSERT_GE(titles.size(), 3u);
    const std::string& copy = titles[titles.size() - 2];
    EXPECT_EQ(copy.rfind("QARN Editor - DEMO - recovery copy in recovery/DEMO-", 0), 0u) << copy;
    EXPECT_EQ(titles.back(), "QARN Editor - DEMO") << "the change went to the copy, the mission is as loaded";
}

TEST_F(WindowTitle, ARecoveryCopyWrittenWhileTheEditorGoesOnIsNamed) {
    setTitleMissionName("DEMO");
    setTitleChanged(true);
    showRecoveryCopyMessage("recovery/DEMO-20261215-101500");
    EXPECT_STREQ(windowTitleText(), "QARN Editor - DEMO * - recovery copy in recovery/DEMO-20261215-101500");
    refreshWindowTitle(titleMessageTicks);
    EXPECT_STREQ(windowTitleText(), "QARN Editor - DEMO *");
}

// The mission named at start-up is in the first title, with the count of its recovery copies when there
// are any: only its own copies count (not DEMO2's, nor files of other names), and standard error names
// the newest, by the time in its name and then the number after it.
TEST_F(WindowTitle, TheMissionNamedAtStartUpIsInTheFirstTitleWithItsRecoveryCopies) {
    struct Case {
        std::vector<std::string> files; // in recovery/
        const char* title;
        const char* said; // "" for no line about copies
    } cases[] = {
        {{}, "QARN Editor - DEMO - loaded", ""},
        {{"DEMO2-20261215-101500.mis", "DEMO-notes.mis", "DEMO-20261215-101500.txt"},
         "QARN Editor - DEMO - loaded",
         ""},
        {{"DEMO-20261215-101500.map", "DEMO-20261215-101500.mis", "DEMO-20261215-101500-9.mis",
          "DEMO-20261215-101500-10.map", "DEMO-20261215-101500-10.mis", "DEMO-20261214-235959.mis",
          "DEMO2-20261216-000000.mis"},
         "QARN Editor - DEMO - 4 recovery copies in recovery/",
         "qarn-editor: DEMO: 4 recovery copies in recovery/, the newest recovery/DEMO-20261215-101500-10\n"},
        {{"DEMO-20261215-101500.mis"},
         "QARN Editor - DEMO - 1 recovery copy in recovery/",
         "qarn-editor: DEMO: 1 recovery copy in recovery/, the newest recovery/DEMO-20261215-101500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        resetEditorAndHost();
        std::filesystem::remove_all("recovery");
        std::filesystem::create_directory("recovery");
        for (const std::string& file : c.files) writeBytes("recovery/" + file, "");
        quitAtFrame(5);
        testing::internal::CaptureStderr();
        ASSERT_EQ(startEditor("demo"), exitStatusOk);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(simWindowTitles().empty());
        EXPECT_EQ(simWindowTitles().front(), c.title);
        if (c.said[0])
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("recovery"), std::string::npos) << said;
    }
}

} // namespace
