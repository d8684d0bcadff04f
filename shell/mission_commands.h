#pragma once
// F11 and F12: the name prompt, then loading or saving the mission's files.
#include <cstdint>

// Edits name (13 bytes) in place with a one-line prompt under message; true on Enter, false on Esc.
bool promptName(const char* message, char* name);

// The F11 command.
void loadMission();
// The F12 command.
void saveMission();
