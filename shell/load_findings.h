#pragma once
// What a load met in the mission's files that the editor cannot show or keep, said on standard error:
// the readers keep what they can and say nothing, so a map that ends early would otherwise look merely
// emptier, and the next save would write it so.
#include "mission/mission_files.h"

// One line for the map file and one for the mission file when either was not read whole or held
// more than the editor keeps; base is the mission's editor path ("missions\DEMO"). Nothing when both
// read cleanly.
void reportLoadFindings(const char* base, const MissionLoadReport& report);
