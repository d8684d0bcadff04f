#include "shell/startup.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "platform/atomic_file.h"
#include "platform/display.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/palette.h"
#include "platform/resource_file.h"
#include "platform/window.h"
#include "platform/work_folder.h"
#include "render/sprites.h"
#include "shell/main_loop.h"
#include "shell/mission_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

StartupConfig startupConfig;

void resetStartup() {
    startupConfig = {};
}

namespace {

constexpr uint32_t pictureWidth = 320;
constexpr uint32_t pictureHeight = 200;
constexpr int32_t pictureRate = 70;

} // namespace

// "qarn.cfg": an unused value, the display options and the full-screen request; a value the file
// does not hold keeps its default. Read through the data-file layer, so a "QARN.CFG" copied from
// another system is found too.
void readConfiguration() {
    startupConfig.displayOptions = 0;
    startupConfig.fullScreen = 1;
    uint8_t* bytes;
    uint32_t size;
    DataFileProblem problem;
    if (readWholeVirtualFile("qarn.cfg", nullptr, &bytes, &size, &problem) != WholeFileRead::read) {
        // No file is the usual case; one that is there and cannot be read (a pipe, say) is named.
        if (problem.reason != "missing")
            std::fprintf(stderr, "qarn-editor: %s; the display options keep their defaults\n",
                         describeProblem(problem).c_str());
        return;
    }
    if (size >= 8) startupConfig.displayOptions = readLittle32(bytes + 4);
    // Any nonzero value asks for full screen; kept as 1 so that Alt+Enter's 1 - fullScreen flips it.
    if (size >= 12) startupConfig.fullScreen = readLittle32(bytes + 8) != 0;
    std::free(bytes);
}

bool initialise() {
    readConfiguration();
    display.fullScreen = startupConfig.fullScreen;
    clearInput();
    if (!openWindow("QARN Editor")) return false;
    setCursorMode(cursorCapturedAlways);
    // The messages stay as they are; standard error also names the file and what is wrong with it.
    DataFileProblem problem;
    if (!loadPalette("data\\qarn.pal", &problem)) {
        showMessage("Palette load error (QARN.PAL)", describeProblem(problem).c_str());
        return false;
    }
    if (loadEditorSpriteBanks("data\\", &problem) != editorSpriteBankCount) {
        showMessage("Editor sprite load error", describeProblem(problem).c_str());
        return false;
    }
    uint32_t options = startupConfig.displayOptions;
    if (!setupDisplay(pictureWidth, pictureHeight, pictureRate, options | tripleBuffer) &&
        !setupDisplay(pictureWidth, pictureHeight, pictureRate, options | noDirectDraw)) {
        showMessage("Graphics init error!");
        return false;
    }
    return true;
}

namespace {

// What a lost display writes before the process ends.
bool keepUnsavedWork() {
    return writeRecoveryIfChanged();
}

// While another program saves in the folder of a load or a save, the window keeps answering: Esc
// gives the wait up as it leaves the prompt, and so does a quit signal; the save fails and the work
// stays. The end's own recovery copy only waits, and a display that is gone is not touched.
bool answerWhileFolderBusy() {
    if (ending.finalWriteOpen || displayGone()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    }
    waitFrame();
    // The key-down or its character, whichever is still there: a quick press may be let go within a frame.
    if (input.keyState[keyEsc] || input.typedChar == 27) {
        input.keyState[keyEsc] = 0;
        input.typedChar = 0;
        return true;
    }
    return quitRequested();
}

} // namespace

int startEditor(const char* startMission) {
    if (!initialise()) return exitStatusStartupFailed;
    setLockWaitHook(answerWhileFolderBusy);
    std::memset(mission.missionName, 0, sizeof mission.missionName);
    resetMission();
    if (startMission)
        loadStartMission(startMission);
    else
        rememberMissionAsSaved();
    // From here on there is work to lose: a display lost during start-up has nothing to keep.
    setRecoveryWriter(keepUnsavedWork);
    runMainLoop();
    // Esc quits at once without asking, and a quit signal quits the same way; what was not saved goes
    // to the recovery folder, never over the mission's own files.
    if (quitRequested()) std::fprintf(stderr, "qarn-editor: %s: quitting as Esc does\n", quitSignalName());
    beginFinalWrite();
    if (writeRecoveryIfChanged()) return exitStatusOk;
    std::fprintf(stderr, "qarn-editor: quitting; the unsaved changes are lost\n");
    return exitStatusWorkNotKept;
}

int editorMain(int argc, char** argv) {
    const char* usage = "usage: qarn-editor [MISSION]\n"
                        "       qarn-editor --version\n"
                        "  Starts the mission editor in the current folder (data/ and missions/ below it),\n"
                        "  on missions/MISSION when a name is given (as F11 would load it). Installed and\n"
                        "  started where there is no data/, it works in ~/.local/share/qarn-editor.\n";
    if (argc > 2) {
        std::fputs(usage, stderr);
        return exitStatusUsage;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return exitStatusOk;
    }
    // Started from the desktop menu, an installed editor has no working folder of its own.
    enterUserWorkFolder();
    initialiseMission();
    return startEditor(argc == 2 ? argv[1] : nullptr);
}
