#pragma once
// F11 and F12: the name prompt, then loading or saving the mission's files; the mission named on the
// command line; and the recovery copy written at quit, and before a load, when the mission has unsaved
// changes.
#include <cstdint>
#include <string>

// Edits name (13 bytes: up to 12 characters and a NUL) in place with a one-line prompt under message,
// running frames of its own; true when confirmed with Enter, false when cancelled with Esc (or ended
// by a quit signal, as Esc ends it).
bool promptName(const char* message, char* name);

// The F11 command: prompt, then the four files; the view centred on the start cell. Esc at the prompt
// puts back the name of the mission in force. A name that would lead outside missions/ is refused on
// standard error, and nothing is read. Unsaved changes go to the recovery folder first; when they
// cannot be kept there, the load still happens and standard error and the title say they are lost.
void loadMission();

// The F12 command: prompt, then the map, block-info and mission files, replaced together; the block
// set is never written. Esc at the prompt puts back the name of the mission in force. A name that
// would lead outside missions/ is refused, and a save that cannot be made is said, on standard error.
void saveMission();

// True when a typed or given mission name stays inside missions/: no "/", "\", ":" or "..".
bool missionNameStaysInside(const char* name);

// Loads missions\NAME at start-up as F11, NAME, Enter would, and says when recovery/ holds copies of
// it. False, with a line on standard error, when NAME is no mission name or has no mission file (the
// editor then holds what the load left: the empty mission).
bool loadStartMission(const char* name);

// Takes the mission in memory, under its name, as the mission in force: the one last loaded or saved,
// which the title names. Start-up calls it once the mission is in place. Keeps what a save would write,
// which costs no more than the mission's own files.
void rememberMissionAsSaved();

// True when a save of the mission in memory would write anything else than what was last loaded or
// saved: the one test of unsaved changes, behind the recovery copy and the title's " *".
bool missionChangedSinceLastWrite();

// At quit and before a load: when the mission in memory differs from what was last loaded or saved,
// writes it to recovery\NAME-YYYYMMDD-HHMMSS.{map,inf,mis} (never over the mission's own files), NAME
// the name of the mission in force, says where on standard error, and keeps only the newest copies of
// that mission. True when nothing needed writing or the copy was written; writtenTo, when given,
// receives the copy's path without its extension ("recovery/DEMO-20240131-120000"), or "" when nothing
// was written.
bool writeRecoveryIfChanged(std::string* writtenTo = nullptr);

// Forgets the last loaded or saved mission, for tests that run many scenarios.
void resetMissionCommands();
