#pragma once
// A mission as the tool holds it: its own Mission record (a tool may hold two), where its files lie,
// the data folder beside it, and what the readers met while loading it.
#include "mission/mission.h"
#include "mission/mission_files.h"

#include <string>
#include <vector>

struct ToolMission {
    Mission* mission;       // owned: the record and its layer buffers
    std::string base;       // the mission path without extension ("missions/DEMO")
    std::string name;       // its last component ("DEMO")
    MissionLoadReport load; // what each reader met
};

// A mission record of the tool's own, with its layer buffers, as after the editor's start-up reset.
Mission* newToolMission();
void freeToolMission(Mission* m);

// Loads the four files at base into a fresh record with the editor's own loader; the block set ends up
// in the one blockSet. False (and the reason) only when there is no mission there at all (none of the
// ".map", ".mis" files exists), or another program saved in its folder for the whole wait. Whatever
// else is wrong is in the report, for check to tell.
bool loadToolMission(const std::string& base, ToolMission* out, std::string* error);
void releaseToolMission(ToolMission* tool);

// The data folder of a mission: dataOption when given, else "data" beside the mission's folder
// ("missions/DEMO" -> "data", "/x/missions/DEMO" -> "/x/data").
std::string dataFolderFor(const std::string& base, const std::string& dataOption);

// The files a loaded mission was read from: its ".map", ".inf", ".mis" and the block set the load
// tried last (its own ".blk" or the one its map names), for the commands' output checks.
std::vector<std::string> missionInputs(const ToolMission& tool);

// Why no block set could be had, for a mission loaded without one: "missions/X.blk cannot be opened,
// nor missions/DEMO.BLK, the block set its map names", "missions/X.blk is damaged: ...".
std::string blockSetTrouble(const ToolMission& tool);

// The last component of a path ("missions/DEMO" -> "DEMO").
std::string lastComponent(const std::string& path);
