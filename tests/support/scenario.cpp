/*
 * Scenario plumbing around the simulated host: a temporary current directory, file helpers, and
 * script steps that turn main-loop passes into virtual milliseconds before queuing input. Script
 * steps are queued after resetEditorAndHost, which puts the host back to its start-up values;
 * runEditor or runEditorOn then plays the queued input through the editor.
 */
#include "tests/support/scenario.h"

#include "mission/mission.h"
#include "platform/scan_codes.h"
#include "platform/window.h"
#include "shell/editor_process.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

void resetEditorAndHost() {
    resetEditorProcess();
    simReset();
    // A safety net: a scenario that forgets to quit still ends, long after any script.
    quitAtFrame(100000);
}

WorkingFolder::WorkingFolder() {
    char pattern[] = "/tmp/qarn-test-XXXXXX";
    // mkdtemp fills in the Xs in place; on failure path_ stays empty, and the folder is neither
    // entered nor removed.
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
    char current[4096];
    previous_ = ::getcwd(current, sizeof current) ? current : "/";
    // If the folder cannot be entered, path_ is cleared, so path() reads empty and the destructor
    // removes nothing.
    if (!path_.empty() && ::chdir(path_.c_str()) != 0) path_.clear();
}

WorkingFolder::~WorkingFolder() {
    // Returns to the previous directory before removing the folder; if that fails, the folder
    // stays on disk.
    if (::chdir(previous_.c_str()) != 0) return;
    std::error_code ignored;
#ifdef _WIN32
    // Windows removes no read-only file, and some tests make them.
    namespace fs = std::filesystem;
    if (!path_.empty())
        for (fs::recursive_directory_iterator entry(path_, ignored), end; !ignored && entry != end;
             entry.increment(ignored))
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    ignored.clear();
#endif
    // The error_code overload keeps remove_all from throwing in the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void removeFile(const std::string& path) {
    std::remove(path.c_str());
}

uint32_t msAtFrame(int32_t frame) {
    // Each pass is 14.2 ms, rounded down: pass 3 falls at 42 ms and pass 10 at 142 ms.
    return uint32_t(frame) * 142 / 10;
}

void pressKey(int32_t frame, int32_t scanCode, int32_t holdFrames) {
    simKeyDown(msAtFrame(frame), scanCode);
    simKeyUp(msAtFrame(frame + holdFrames), scanCode);
}

void typeChar(int32_t frame, uint8_t character) {
    simTypeCharacter(msAtFrame(frame), msAtFrame(frame + 1), character);
}

void pressCtrlKey(int32_t frame, int32_t scanCode, bool shift) {
    // Held for a few passes, as a person presses them: the key is still down when the pass after the
    // Ctrl key's takes the next key. The letter's key-down carries the control character it types.
    const uint32_t at = msAtFrame(frame), released = msAtFrame(frame + 3);
    simKeyDown(at, keyCtrl);
    if (shift) simKeyDown(at, keyLeftShift);
    simKeyDown(at, scanCode);
    simKeyUp(released, scanCode);
    if (shift) simKeyUp(released, keyLeftShift);
    simKeyUp(released, keyCtrl);
}

void clickButton(int32_t frame, int32_t button, int32_t holdFrames) {
    simButtonDown(msAtFrame(frame), button);
    simButtonUp(msAtFrame(frame + holdFrames), button);
}

void holdButton(int32_t frame, int32_t button) {
    simButtonDown(msAtFrame(frame), button);
}

void moveMouse(int32_t frame, int32_t dx, int32_t dy) {
    simMouseMove(msAtFrame(frame), dx, dy);
}

void quitAtFrame(int32_t frame) {
    simSetQuitAt(msAtFrame(frame));
}

int runEditor() {
    int status = startEditor();
    platformExitHook();
    return status;
}

int runEditorOn(const std::function<void()>& prepare) {
    // A start-up failure is the only non-zero status; after the main loop the status is always
    // exitStatusOk.
    if (!initialise()) return exitStatusStartupFailed;
    resetMission();
    prepare();
    runMainLoop();
    return exitStatusOk;
}
