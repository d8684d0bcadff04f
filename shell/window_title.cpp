/*
 * Holds the title's parts in one file-local state and composes the text from them on each refresh
 * or query. The parts are the name, the " *" mark, and a message that shows while its tick count
 * is above zero. refreshWindowTitle also counts those ticks down and hands the text to the window.
 */
#include "shell/window_title.h"

#include "mission/mission.h"
#include "platform/window.h"

#include <cstdio>

namespace {

constexpr int32_t messageBytes = 96;

struct WindowTitleState {
    char name[nameBytes];
    bool changed;
    char message[messageBytes];
    int32_t messageTicksLeft;
    char text[160];
};

WindowTitleState title = {};

void composeTitle() {
    const char* name = title.name[0] ? title.name : "UNNAMED";
    if (title.messageTicksLeft > 0)
        std::snprintf(title.text, sizeof title.text, "QARN Editor - %s%s - %s", name,
                      title.changed ? " *" : "", title.message);
    else
        std::snprintf(title.text, sizeof title.text, "QARN Editor - %s%s", name, title.changed ? " *" : "");
}

} // namespace

void setTitleMissionName(const char* name) {
    std::snprintf(title.name, sizeof title.name, "%s", name);
}

void setTitleChanged(bool changed) {
    title.changed = changed;
}

bool titleChanged() {
    return title.changed;
}

void showTitleMessage(const char* message, bool alsoToStandardError) {
    std::snprintf(title.message, sizeof title.message, "%s", message);
    title.messageTicksLeft = titleMessageTicks;
    if (alsoToStandardError) {
        // Uses the same "UNNAMED" fallback as the title.
        std::fprintf(stderr, "qarn-editor: %s: %s\n", title.name[0] ? title.name : "UNNAMED", message);
        std::fflush(stderr);
    }
}

void showRecoveryCopyMessage(const char* path) {
    char message[messageBytes];
    // A long path is cut to fit the messageBytes buffer.
    std::snprintf(message, sizeof message, "recovery copy in %s", path);
    showTitleMessage(message, false);
}

void refreshWindowTitle(int32_t ticks) {
    // Negative tick counts are ignored, so a message is never lengthened. The count may end below
    // zero, which hides the message as zero does.
    if (title.messageTicksLeft > 0) title.messageTicksLeft -= ticks > 0 ? ticks : 0;
    composeTitle();
    setWindowTitle(title.text);
}

const char* windowTitleText() {
    composeTitle();
    return title.text;
}

void resetWindowTitle() {
    title = {};
}
