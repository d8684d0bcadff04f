#pragma once
// Start-up and shutdown: the program's entry and exit status.
#include <cstdint>

constexpr int exitStatusOk = 0;
constexpr int exitStatusStartupFailed = 666;
constexpr int exitStatusUsage = 2; // a command line the editor does not understand
// It ended, on Esc or a quit signal, with unsaved changes that no recovery copy could keep.
constexpr int exitStatusWorkNotKept = 1;

// Brings the editor up (on missions\startMission when one is named), runs the main loop until Esc,
// keeps unsaved changes in the recovery folder, and gives the process's exit status: exitStatusOk, or
// exitStatusWorkNotKept when the copy could not be written (Esc still quits at once).
int startEditor(const char* startMission = nullptr);

// The program: "qarn-editor [MISSION]"; gives the exit status.
int editorMain(int argc, char** argv);
// Reads "qarn.cfg" and brings up the window, palette, sprite banks and display; false at the first
// failure, after showing its message.
bool initialise();

// What start-up read from "qarn.cfg" (or its defaults), for tests.
struct StartupConfig {
    uint32_t displayOptions = 0;
    int32_t fullScreen = 1; // full screen unless the file says otherwise
};
extern StartupConfig startupConfig;
void resetStartup();
// Reads "qarn.cfg" into startupConfig; what the file does not hold keeps its default.
void readConfiguration();
