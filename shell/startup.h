#pragma once
// Start-up and shutdown: the program's entry and exit status.
#include <cstdint>

constexpr int exitStatusOk = 0;
constexpr int exitStatusStartupFailed = 666;

// Brings the editor up, runs the main loop until Esc and gives the process's exit status.
int startEditor();
// Reads "qarn.cfg" and brings up the window, palette, sprite banks and display; false at the first
// failure, after showing its message.
bool initialise();

// What start-up read from "qarn.cfg" (or its defaults), for tests.
struct StartupConfig {
    uint32_t displayOptions;
    int32_t fullScreen;
};
extern StartupConfig startupConfig;
void resetStartup();
// Reads "qarn.cfg" into startupConfig; what the file does not hold keeps its default.
void readConfiguration();
