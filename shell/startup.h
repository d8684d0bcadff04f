#pragma once
// Start-up and shutdown: the program's entry and exit status.
#include <cstdint>

constexpr int exitStatusOk = 0;
constexpr int exitStatusStartupFailed = 666;
constexpr int exitStatusOutOfMemory = 1;

extern const char* const editorSpriteBanks[]; // file names in slot order, ended by an empty entry

int startEditor();
bool initialise();

// What start-up read from "qarn.cfg" (or its defaults), for tests.
struct StartupConfig {
    uint32_t displayOptions;
    int32_t fullScreen;
};
extern StartupConfig startupConfig;
void resetStartup();
