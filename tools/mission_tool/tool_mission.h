#pragma once
// A mission as the tool holds it: its own Mission record (a tool may hold two), where its files lie,
// the data folder beside it, and what the readers met while loading it.
#include "mission/mission.h"
#include "mission/mission_files.h"

#include <string>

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
// in the one blockSet. False (and the reason) only when there is no mission there at all: none of the
// ".map", ".mis" files exists. Whatever else is wrong is in the report, for check to tell.
bool loadToolMission(const std::string& base, ToolMission* out, std::string* error);
void releaseToolMission(ToolMission* tool);

// The data folder of a mission: dataOption when given, else "data" beside the mission's folder
// ("missions/DEMO" -> "data", "/x/missions/DEMO" -> "/x/data").
std::string dataFolderFor(const std::string& base, const std::string& dataOption);

// The last component of a path ("missions/DEMO" -> "DEMO").
std::string lastComponent(const std::string& path);
