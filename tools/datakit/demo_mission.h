#pragma once
// missions/DEMO.map, .inf and .mis: a small office floor built from the demo blocks, with the block
// info of every demo block and a mission of objects, parameters and texts.
#include "mission/mission_files.h"

// The three files as the editor's own writers write them.
MissionFileSet demoMissionFiles();
