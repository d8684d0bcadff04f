#include "shell/startup.h"

#include "mission/mission.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/window.h"
#include "render/sprites.h"
#include "shell/main_loop.h"

#include <cstdio>
#include <cstring>

const char* const editorSpriteBanks[] = {
    "smallfnt.spr", "player.spr", "weapon.spr", "machine.spr", "fistman.spr", "gunman.spr", "shotgman.spr",
    "uziman.spr",   "tech.spr",   "closet.spr", "leader.spr",  "sadist.spr",  "editor.spr", "",
};

StartupConfig startupConfig = {0, 1};

void resetStartup() {
    startupConfig = {0, 1};
}

namespace {

constexpr uint32_t pictureWidth = 320;
constexpr uint32_t pictureHeight = 200;
constexpr int32_t pictureRate = 70;

bool readValue(std::FILE* file, uint32_t* value) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    *value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// "qarn.cfg": an unused value, the display options and the full-screen request; a value the file
// does not hold keeps its default.
void readConfiguration() {
    startupConfig.displayOptions = 0;
    startupConfig.fullScreen = 1;
    std::FILE* file = std::fopen("qarn.cfg", "rb");
    if (!file) return;
    uint32_t unused, options, fullScreen;
    if (readValue(file, &unused) && readValue(file, &options)) {
        startupConfig.displayOptions = options;
        // Any nonzero value asks for full screen; kept as 1 so that Alt+Enter's 1 - fullScreen flips it.
        if (readValue(file, &fullScreen)) startupConfig.fullScreen = fullScreen != 0;
    }
    std::fclose(file);
}

bool loadEditorSprites() {
    for (int32_t slot = 0; editorSpriteBanks[slot][0]; slot++) {
        char path[64];
        std::snprintf(path, sizeof path, "data\\%s", editorSpriteBanks[slot]);
        if (!loadSpriteBank(slot, path)) return false;
    }
    return true;
}

} // namespace

bool initialise() {
    readConfiguration();
    display.fullScreen = startupConfig.fullScreen;
    clearInput();
    if (!openWindow("QARN Editor")) return false;
    setCursorMode(cursorCapturedAlways);
    if (!loadPalette("data\\qarn.pal")) {
        showMessage("Palette load error (QARN.PAL)");
        return false;
    }
    if (!loadEditorSprites()) {
        showMessage("Editor sprite load error");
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

int startEditor() {
    if (!initialise()) return exitStatusStartupFailed;
    std::memset(mission.missionName, 0, sizeof mission.missionName);
    resetMission();
    runMainLoop();
    return exitStatusOk;
}
