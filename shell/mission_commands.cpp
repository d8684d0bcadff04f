#include "shell/mission_commands.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "objects/closet_editor.h"
#include "objects/stairs_editor.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/present.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t nameLength = nameBytes - 1; // 12 characters
constexpr uint8_t typedBackspace = 8;
constexpr uint8_t typedEnter = 13;
constexpr uint8_t typedEsc = 27;

// What a save would have written when the mission was last loaded or saved.
struct MissionCommandState {
    MissionFileSet lastWritten = {};
};

MissionCommandState commands;

uint8_t upperCase(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

// Characters a mission name may hold once upper-cased: the space, digits, punctuation, capitals.
bool nameCharacter(uint8_t c) {
    return c >= 32 && c <= 95;
}

std::string missionBase(const char* name) {
    return std::string("missions\\") + name;
}

void endSelections() {
    stairsEditor.selectedStairs = -1;
    closetEditor.closetNameEditing = false;
}

// After a load the view shows the start cell near the centre; the main loop clamps it later in the
// same pass. In 64 bits, as a loaded start cell may be any number.
void centreViewOnStart() {
    int64_t x = int64_t(mission.parameters.startX) * 16 - 160;
    int64_t y = int64_t(mission.parameters.startY) * 16 - 112;
    editor.viewX = int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    editor.viewY = int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}

bool sameFiles(const MissionFileSet& a, const MissionFileSet& b) {
    return a.map == b.map && a.hasBlockInfo == b.hasBlockInfo && a.blockInfo == b.blockInfo &&
           a.mission == b.mission;
}

// The mission name as a recovery file name: what could leave the recovery folder becomes '_'.
std::string recoveryName(const char* name) {
    std::string safe = name[0] ? name : "UNNAMED";
    for (char& c : safe)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || c == '.')
            c = '_';
    return safe;
}

} // namespace

bool promptName(const char* message, char* name) {
    size_t length = strnlen(name, nameBytes);
    if (length > size_t(nameLength)) length = nameLength;
    std::memset(name + length, 0, nameBytes - length);
    for (;;) {
        waitFrame();
        editor.key = takeKey(); // keys pressed while typing do not pile up
        uint8_t c = upperCase(takeTypedChar());
        pollMouse();
        length = std::strlen(name);
        if (c == typedBackspace && length > 0) name[length - 1] = 0;
        if (c == typedEsc) return false;
        if (c == typedEnter) return true;
        if (nameCharacter(c) && length < size_t(nameLength)) name[length] = char(c);
        clearFrame(0);
        printCentred(80, fontSlot, message);
        printCentred(90, fontSlot, name);
        presentFrame();
    }
}

void loadMission() {
    endSelections();
    if (!promptName("LOAD MISSION:", mission.missionName)) return;
    if (loadMissionFiles(mission.missionName)) centreViewOnStart();
    rememberMissionAsSaved();
}

void saveMission() {
    endSelections();
    if (!promptName("SAVE MISSION:", mission.missionName)) return;
    // Only what reached the disk counts as saved: after a failed save, quitting still keeps a copy.
    if (saveMissionFiles(missionBase(mission.missionName).c_str()) == 0) rememberMissionAsSaved();
}

bool loadStartMission(const char* name) {
    size_t length = std::strlen(name);
    bool valid = length > 0 && length <= size_t(nameLength);
    for (size_t i = 0; valid && i < length; i++) valid = nameCharacter(upperCase(uint8_t(name[i])));
    if (!valid) {
        std::fprintf(stderr, "qarn-editor: \"%s\" is not a mission name (1 to %d letters, digits or signs)\n",
                     name, nameLength);
        return false;
    }
    endSelections();
    std::memset(mission.missionName, 0, nameBytes);
    for (size_t i = 0; i < length; i++) mission.missionName[i] = char(upperCase(uint8_t(name[i])));
    bool loaded = loadMissionFiles(mission.missionName);
    if (loaded)
        centreViewOnStart();
    else
        std::fprintf(stderr, "qarn-editor: no mission %s in missions/ (its .mis file cannot be read)\n",
                     mission.missionName);
    rememberMissionAsSaved();
    return loaded;
}

void rememberMissionAsSaved() {
    encodeMissionFiles(&commands.lastWritten);
}

bool writeRecoveryIfChanged() {
    MissionFileSet files;
    encodeMissionFiles(&files);
    if (sameFiles(files, commands.lastWritten)) return true;

    char stamp[32];
    localTimeStamp(stamp, sizeof stamp);
    std::string base = "recovery\\" + recoveryName(mission.missionName) + "-" + stamp;
    // Two quits within one second must not share a name.
    for (int32_t n = 2; pathExists((base + ".mis").c_str()) || pathExists((base + ".map").c_str()); n++)
        base = "recovery\\" + recoveryName(mission.missionName) + "-" + stamp + "-" + std::to_string(n);
    std::string shown = base;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    if (!makeFolder("recovery") || writeMissionFiles(base.c_str(), files) != 0) {
        std::fprintf(stderr,
                     "qarn-editor: the mission has unsaved changes and could not be written to %s.*\n",
                     shown.c_str());
        return false;
    }
    std::fprintf(stderr, "qarn-editor: unsaved changes written to %s.map, .mis%s\n", shown.c_str(),
                 files.hasBlockInfo ? ", .inf" : "");
    return true;
}

void resetMissionCommands() {
    commands = {};
}
