#include "shell/mission_commands.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "objects/closet_editor.h"
#include "objects/stairs_editor.h"
#include "platform/ending.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/present.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "shell/edit_history.h"
#include "shell/load_findings.h"
#include "shell/recovery_copies.h"
#include "shell/window_title.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t nameLength = nameBytes - 1; // 12 characters
constexpr uint8_t typedBackspace = 8;
constexpr uint8_t typedEnter = 13;
constexpr uint8_t typedEsc = 27;
constexpr int32_t recoveryNameTries = 1000; // names of one mission's copies within one second

// The mission in force: its name and what a save would have written when it was last loaded or saved.
// A prompt edits mission.missionName, so the name in force is kept apart from it.
struct MissionCommandState {
    MissionFileSet lastWritten = {};
    char nameInForce[nameBytes] = {};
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

std::string shownPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// What a mission name may not hold, as both refusals say it: what would lead outside missions/, and
// what Windows cannot store (the same on every system, so a mission moves between them whole).
constexpr const char* refusedInNames =
    "without \"/\", \"\\\", \":\", \"..\", \"<\", \">\", \"\"\", \"|\", \"?\" or "
    "\"*\", and no device name: CON, PRN, AUX, NUL, COM1 to COM9 or "
    "LPT1 to LPT9, with or without an extension";

// A confirmed name that would lead outside missions/ is refused before anything is read or written.
bool nameRefused(const char* name, const char* whatWasNot) {
    if (missionNameStaysInside(name)) return false;
    std::fprintf(stderr, "qarn-editor: \"%s\" is no mission name (%s); nothing was %s\n", name,
                 refusedInNames, whatWasNot);
    return true;
}

// Says which block set a load took when the mission's own could not be had.
void reportBlockSet(const char* base, const MissionLoadReport& report) {
    if (!report.earlierSave.text.empty())
        std::fprintf(stderr, "qarn-editor: %s\n", report.earlierSave.text.c_str());
    if (report.blockSetLoaded && !report.blockSetNamedTried) return;
    const std::string own = shownPath(std::string(base) + ".blk");
    const std::string tried = shownPath(report.blockSetPath);
    const std::string named = blockSetNamedByMap(mission);
    std::string what;
    if (!report.blockSetNamedTried) {
        what = own + " " + blockSetProblemText(report.blockSetProblem);
        if (report.blockSetProblem == BlockSetProblem::notOpened && !named.empty())
            what += std::string(" (its map names \"") + named + "\", which would lie outside missions/)";
    } else if (report.blockSetLoaded) {
        std::fprintf(stderr, "qarn-editor: %s cannot be opened; using %s, the block set its map names\n",
                     own.c_str(), tried.c_str());
        return;
    } else {
        what = own + " cannot be opened, and " + tried + ", the block set its map names, " +
               blockSetProblemText(report.blockSetProblem);
    }
    if (report.blockSetProblem == BlockSetProblem::notOpened && blockSet.count > 0)
        std::fprintf(stderr, "qarn-editor: %s; the block set loaded before stays (%u blocks)\n", what.c_str(),
                     blockSet.count);
    else
        std::fprintf(stderr, "qarn-editor: %s; no block set is loaded\n", what.c_str());
}

// False, with busy set, when another program saved in the folder for the whole wait: nothing was loaded.
bool loadNamedMission(bool* busy) {
    MissionLoadReport report;
    bool loaded = loadMissionFiles(mission.missionName, &report);
    *busy = report.earlierSave.result == SettleResult::busy;
    if (*busy) {
        std::fprintf(stderr, "qarn-editor: %s was not loaded: %s\n",
                     shownPath(missionBase(mission.missionName)).c_str(), report.earlierSave.text.c_str());
        return false;
    }
    reportBlockSet(missionBase(mission.missionName).c_str(), report);
    reportLoadFindings(missionBase(mission.missionName).c_str(), report);
    return loaded;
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
        if (c == typedEsc || quitRequested()) return false;
        if (c == typedEnter) return true;
        if (nameCharacter(c) && length < size_t(nameLength)) name[length] = char(c);
        clearFrame(0);
        printCentred(80, fontSlot, message);
        printCentred(90, fontSlot, name);
        presentFrame();
    }
}

namespace {

// A prompt left with Esc (or by a quit) leaves the name of the mission in force, so that the next
// prompt, and a save confirmed there, aim at the mission shown and not at the text abandoned.
bool promptForMission(const char* message) {
    if (promptName(message, mission.missionName)) return true;
    std::memcpy(mission.missionName, commands.nameInForce, nameBytes);
    return false;
}

// After a load the history starts again, and the title says what was found (and what more).
void announceLoad(bool loaded, const std::string& more = "") {
    restartEditHistory();
    showTitleMessage((std::string(loaded ? "loaded" : "new mission") + more).c_str());
}

// Copies of unsaved work that a start on the mission finds are said: on standard error with the newest
// one's name, and in the title.
void announceRecoveryCopies(const char* name) {
    const std::vector<std::string> copies = recoveryCopiesOf(name);
    if (copies.empty()) return;
    char message[64];
    std::snprintf(message, sizeof message, "%zu recovery cop%s in recovery/", copies.size(),
                  copies.size() == 1 ? "y" : "ies");
    std::fprintf(stderr, "qarn-editor: %s: %s, the newest %s\n", name, message, shownPath(copies[0]).c_str());
    showTitleMessage(message, false);
}

} // namespace

void loadMission() {
    endSelections();
    if (!promptForMission("LOAD MISSION:")) return;
    if (nameRefused(mission.missionName, "loaded")) return;
    // The load replaces the whole mission, even when the name has no files: unsaved work is kept
    // first, under the name of the mission in force. When no copy can be written the load still
    // happens, as F11 always did, and says what was lost.
    char previousName[nameBytes];
    std::memcpy(previousName, commands.nameInForce, nameBytes);
    std::string recoveryCopy;
    const bool kept = writeRecoveryIfChanged(&recoveryCopy);
    bool busy = false;
    bool loaded = loadNamedMission(&busy);
    if (busy) {
        std::memcpy(mission.missionName, previousName, nameBytes);
        showTitleMessage("load failed: another program is saving in this folder");
        return;
    }
    if (loaded) centreViewOnStart();
    rememberMissionAsSaved();
    announceLoad(loaded, kept ? ""
                              : std::string("; the unsaved changes of ") +
                                    (previousName[0] ? previousName : "UNNAMED") + " are lost");
    // Where the unsaved work went matters more than that the load happened.
    if (!recoveryCopy.empty()) showRecoveryCopyMessage(recoveryCopy.c_str());
}

void saveMission() {
    endSelections();
    if (!promptForMission("SAVE MISSION:")) return;
    if (nameRefused(mission.missionName, "saved")) return;
    closeEditStep(); // a step never spans a save
    const std::string base = missionBase(mission.missionName);
    ReplaceOutcome outcome;
    // Only what reached the disk counts as saved: after a failed save, quitting still keeps a copy.
    if (saveMissionFiles(base.c_str(), &outcome) == 0) {
        rememberMissionAsSaved();
        showTitleMessage("saved");
        if (!outcome.earlier.empty()) std::fprintf(stderr, "qarn-editor: %s\n", outcome.earlier.c_str());
        return;
    }
    std::string reason = replaceProblemText(outcome);
    if (reason.empty()) reason = "the files could not be written";
    if (outcome.problem == ReplaceProblem::unfinished)
        std::fprintf(stderr, "qarn-editor: the save of %s was not finished: %s\n", shownPath(base).c_str(),
                     reason.c_str());
    else
        std::fprintf(stderr, "qarn-editor: %s was not saved: %s; none of its files was replaced\n",
                     shownPath(base).c_str(), reason.c_str());
    showTitleMessage(("save failed: " + reason).c_str());
}

bool missionNameStaysInside(const char* name) {
    return plainFileName(name) && nameStorableOnWindows(name);
}

bool loadStartMission(const char* name) {
    size_t length = std::strlen(name);
    bool valid = length > 0 && length <= size_t(nameLength) && missionNameStaysInside(name);
    for (size_t i = 0; valid && i < length; i++) valid = nameCharacter(upperCase(uint8_t(name[i])));
    if (!valid) {
        std::fprintf(stderr,
                     "qarn-editor: \"%s\" is not a mission name (1 to %d letters, digits or signs, %s)\n",
                     name, nameLength, refusedInNames);
        rememberMissionAsSaved(); // the empty mission it starts with instead holds nothing to keep
        return false;
    }
    endSelections();
    std::memset(mission.missionName, 0, nameBytes);
    for (size_t i = 0; i < length; i++) mission.missionName[i] = char(upperCase(uint8_t(name[i])));
    bool busy = false;
    bool loaded = loadNamedMission(&busy);
    if (busy) std::memset(mission.missionName, 0, nameBytes); // an F12 must not put the empty mission there
    if (loaded)
        centreViewOnStart();
    else if (!busy)
        std::fprintf(stderr, "qarn-editor: no mission %s in missions/ (its .mis file cannot be read)\n",
                     mission.missionName);
    rememberMissionAsSaved();
    announceLoad(loaded);
    announceRecoveryCopies(mission.missionName);
    return loaded;
}

void rememberMissionAsSaved() {
    encodeMissionFiles(&commands.lastWritten);
    std::memcpy(commands.nameInForce, mission.missionName, nameBytes);
    setTitleMissionName(commands.nameInForce);
    setTitleChanged(false);
}

bool missionChangedSinceLastWrite() {
    return !missionWritesFiles(commands.lastWritten);
}

bool writeRecoveryIfChanged(std::string* writtenTo) {
    if (writtenTo) writtenTo->clear();
    if (!missionChangedSinceLastWrite()) return true;
    MissionFileSet files;
    encodeMissionFiles(&files);

    const char* name = commands.nameInForce;
    char stamp[32];
    localTimeStamp(stamp, sizeof stamp);
    std::string base = "recovery\\" + recoveryFileName(name) + "-" + stamp;
    std::string shown = shownPath(base);
    // Two copies within one second must not share a name, nor two editors' copies of the same mission
    // (a logout ends them all at once): the name is claimed before the copy is written.
    FileClaim claim = FileClaim::failed;
    if (makeFolder("recovery"))
        for (int32_t n = 2; n <= recoveryNameTries; n++) {
            claim = pathEntryExists((base + ".map").c_str()) ? FileClaim::taken
                                                             : claimNewFile((base + ".mis").c_str());
            if (claim != FileClaim::taken) break;
            base = "recovery\\" + recoveryFileName(name) + "-" + stamp + "-" + std::to_string(n);
            shown = shownPath(base);
        }
    ReplaceOutcome outcome;
    if (claim != FileClaim::claimed) {
        std::fprintf(
            stderr,
            "qarn-editor: the mission has unsaved changes and could not be written to %s.*: the folder "
            "recovery cannot be made or written to\n",
            shown.c_str());
        return false;
    }
    if (writeMissionFiles(base.c_str(), files, &outcome) != 0) {
        removeEmptyFile((base + ".mis").c_str());
        std::fprintf(stderr,
                     "qarn-editor: the mission has unsaved changes and could not be written to %s.*: %s\n",
                     shown.c_str(), replaceProblemText(outcome).c_str());
        return false;
    }
    std::fprintf(stderr, "qarn-editor: unsaved changes written to %s.map, .mis%s\n", shown.c_str(),
                 files.hasBlockInfo ? ", .inf" : "");
    if (writtenTo) *writtenTo = shown;
    pruneRecoveryCopies(name, base); // each quit adds a whole copy: the oldest go
    return true;
}

void resetMissionCommands() {
    commands = {};
}
