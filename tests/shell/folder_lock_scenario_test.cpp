// F12 or F11 while another program saves in missions/ (its save lock really held, by another open file
// of the folder): the editor keeps answering, Esc or a quit signal gives the wait up at once, the save
// or the load fails saying why, and quitting (a second Esc, or the signal) keeps the work in the
// recovery folder.
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "platform/ending.h"
#include "platform/scan_codes.h"
#include "platform/window.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FolderLockScenario : public GameDataScenario {};

TEST_F(FolderLockScenario, ASaveOrALoadWaitingForAnotherProgramAnswersEscAndQuitSignalsAndKeepsTheWork) {
    struct Case {
        const char* what;
        int32_t command;
        const char* typed;
        bool bySignal;
        const char* said;
        int32_t raised;     // how often the start column went up in the end
        int32_t copies;     // recovery copies of the work (F11 keeps one before it loads)
        const char* copyOf; // the name they are kept under
    } cases[] = {
        // A save that failed leaves the mission in force as it was: its copy keeps that name.
        {"F12, then Esc", keyF12, "NEW\r", false, "missions/NEW was not saved", 2, 1, "UNNAMED-"},
        {"F12, then SIGTERM", keyF12, "NEW\r", true, "missions/NEW was not saved", 1, 1, "UNNAMED-"},
        {"F11, then SIGTERM", keyF11, "DEMO\r", true, "missions/DEMO was not loaded", 1, 2, "UNNAMED-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        fs::remove_all("recovery");
        resetMission();
        const int32_t startColumn = mission.parameters.startX;
        // Started without a mission; the start column raised (F8, X), then the command and the name.
        pressKey(3, keyF8);
        pressKey(5, keyX);
        pressKey(7, c.command);
        for (int32_t i = 0; c.typed[i]; i++) typeChar(9 + 2 * i, uint8_t(c.typed[i]));
        const int32_t given = 9 + 2 * 5 + 10; // a while into the wait
        if (c.bySignal) {
            simQuitSignalAt(msAtFrame(given), SIGTERM);
        } else {
            pressKey(given, keyEsc);   // gives the wait up, as it leaves the prompt
            pressKey(given + 4, keyX); // the editor answers: the start column goes up once more
            quitAtFrame(given + 20);   // and Esc again quits
        }

        const int holder = ::open("missions", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(startEditor(nullptr), exitStatusOk);
        const std::string said = testing::internal::GetCapturedStderr();
        platformExitHook();
        ::close(holder);

        EXPECT_LT(simNow(), msAtFrame(given + 20) + 1000) << "answered within a second";
        EXPECT_EQ(mission.parameters.startX, startColumn + c.raised) << "the work stays in the editor";
        EXPECT_NE(
            said.find(std::string("qarn-editor: ") + c.said + ": another program is saving in this folder"),
            std::string::npos)
            << said;
        EXPECT_FALSE(fs::exists("missions/NEW.mis"));
        int32_t copies = 0;
        MissionFileSet inMemory;
        encodeMissionFiles(&inMemory);
        for (const auto& entry : fs::directory_iterator("recovery"))
            if (entry.path().extension() == ".mis") {
                copies++;
                EXPECT_EQ(readFile(entry.path().string()), inMemory.mission);
                EXPECT_EQ(entry.path().filename().string().rfind(c.copyOf, 0), 0u);
            }
        EXPECT_EQ(copies, c.copies) << said;
    }
}

} // namespace
