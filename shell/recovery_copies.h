#pragma once
// The recovery folder: the copies of unsaved work, "recovery\NAME-YYYYMMDD-HHMMSS" (with "-2", "-3", ...
// after the time for further copies within one second), each a ".map", a ".mis" and perhaps an ".inf".
// Only names of exactly that form are the editor's copies; nothing else in the folder is touched.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t recoveryCopiesKept = 10; // of each mission, the newest

// The mission name as it stands in its copies' names: "UNNAMED" for none, and what could lead out of
// the folder or is no file name character on some system becomes '_'.
std::string recoveryFileName(const char* missionName);

// The copies of the mission in the recovery folder, as editor paths without extension
// ("recovery\DEMO-20261215-101500"), newest first: by the time in the name, then by the number after it.
std::vector<std::string> recoveryCopiesOf(const char* missionName);

// Removes the files of all but the newest recoveryCopiesKept copies of the mission; kept (the copy just
// written, an editor path as recoveryCopiesOf gives) stays whatever its time. Gives how many copies went.
int32_t pruneRecoveryCopies(const char* missionName, const std::string& kept);
