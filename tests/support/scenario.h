#pragma once
// Runs the whole editor in-process on the simulated host: a working folder with our own game data,
// a script of input at given passes of the main loop, and start-up's exit status.
#include "platform/host_sim.h"

#include <cstdint>
#include <functional>
#include <string>

// Puts every process-wide state of the editor (resetEditorProcess) and the simulated host back to
// start-up values, with a quit far after any script as a safety net.
void resetEditorAndHost();

// A fresh temporary folder that becomes the current directory while the object lives.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

  private:
    std::string path_;
    std::string previous_;
};

// Our own game data (palette, the thirteen banks, the demo block set, qarn.cfg) in the folder.
bool writeGameData(const std::string& folder, bool fullScreen = false, int scaleMode = 2);
// The whole file at path; "" when it cannot be read.
std::string readFile(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
void removeFile(const std::string& path);

// The virtual millisecond at which pass `frame` of the main loop waits for its tick.
uint32_t msAtFrame(int32_t frame);

// Script steps, queued on the simulated host; call after resetEditorAndHost.
void pressKey(int32_t frame, int32_t scanCode, int32_t holdFrames = 1);
// The key that types the character, pressed in that pass and let go in the next, with Shift or Ctrl
// around it where needed; a character no key types comes alone, as an input method sends it.
void typeChar(int32_t frame, uint8_t character);
// A letter key with Ctrl (and Shift) held, as a keyboard sends it: the modifiers' key-downs, the
// letter's key-down with its control character in the same pass, then every key let go three passes
// later.
void pressCtrlKey(int32_t frame, int32_t scanCode, bool shift = false);
void clickButton(int32_t frame, int32_t button, int32_t holdFrames = 1);
void holdButton(int32_t frame, int32_t button); // pressed and never released
void moveMouse(int32_t frame, int32_t dx, int32_t dy);
void quitAtFrame(int32_t frame); // Esc from that pass on, until the editor has ended

// startEditor, then the exit hook as the process's end would run it; gives the exit status.
int runEditor();

// Runs the editor on the game data in the current folder as start-up would, with prepare run on the
// emptied mission just before the main loop, and without the exit hook, so the frame buffer still
// holds the last pass's picture; gives the exit status.
int runEditorOn(const std::function<void()>& prepare);
