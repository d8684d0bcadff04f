#pragma once
// The window's title tells the designer where they are: "QARN Editor - NAME" ("UNNAMED" before any
// name), " *" while the mission differs from what was last loaded or saved, and for a few seconds what
// a save, a load or a recovery copy did. The window keeps its first title, "QARN Editor", for message
// boxes; full screen shows no title at all.
#include <cstdint>

constexpr int32_t titleMessageTicks = 3 * 70; // how long a message stays: three seconds of frame ticks

// The name the title shows: the mission's as it was last loaded or saved; empty shows "UNNAMED".
void setTitleMissionName(const char* name);
// Whether the title carries " *".
void setTitleChanged(bool changed);
bool titleChanged();
// Shows the message after the name until titleMessageTicks have passed, and writes it to standard
// error with the name, unless the caller has already said it there.
void showTitleMessage(const char* message, bool alsoToStandardError = true);
// "recovery copy in PATH" (PATH as shown to the designer, "recovery/NAME-YYYYMMDD-HHMMSS"), for a
// recovery copy written while the editor goes on (before a load replaces unsaved changes); standard
// error has its own line from the writing.
void showRecoveryCopyMessage(const char* path);
// Counts the frame ticks of a pass against the message and sets the window's title when its text has
// changed; the window system is called only then.
void refreshWindowTitle(int32_t ticks);
// The title's text as refreshWindowTitle would set it now.
const char* windowTitleText();

// Start-up values: no name, no changes, no message.
void resetWindowTitle();
