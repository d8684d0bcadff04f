#pragma once
// The four files of a mission as a whole: what a save writes, loading them into the mission in
// memory, and writing them atomically. The name prompt and the view belong to the shell.
#include "mission/mission.h"
#include "mission/read_report.h"

#include <string>

// The bytes a save writes for the mission in memory.
struct MissionFileSet {
    std::string map;       // ".map"
    bool hasBlockInfo;     // false while there is no block-info table: no ".inf" is written
    std::string blockInfo; // ".inf"
    std::string mission;   // ".mis"
};

// Fills files with what a save of the mission in memory would write.
void encodeMissionFiles(MissionFileSet* files);

// Loads "missions\NAME.map", ".blk", ".inf" and ".mis" in that order into the mission: the layers are
// reset first; a file that cannot be opened is skipped (a missing block set keeps the current one).
// True when the ".mis" file was read, so the caller centres the view on the start cell.
bool loadMissionFiles(const char* name);

// What a load met in each file, for the tools; the editor loads without one.
struct MissionLoadReport {
    MapReadReport map;
    bool blockSetOpened; // the ".blk" file exists
    bool blockSetLoaded; // and was taken (a broken one is refused)
    BlockInfoReadReport blockInfo;
    bool missionOpened; // the ".mis" file exists
    bool missionRead;   // and was read whole
    MissionReadReport mission;
};

// loadMissionFiles for any mission record and the editor path base ("missions\DEMO"): the same steps
// in the same order. The block set goes to the one blockSet, whose count becomes m's blockCount.
// With a report, also records what each reader met.
bool loadMissionFilesInto(Mission& m, const char* base, MissionLoadReport* report);

// Writes the files to the editor path base followed by ".map", ".inf" (only with a block-info table)
// and ".mis" ("missions\DEMO" or "recovery\UNNAMED-20261215-101500"), each one atomically: a file is
// replaced only when all of it was written and flushed, so a failure leaves the old file whole. The
// files are replaced together: a failure while writing them (a full disk, a missing or unwritable
// folder) replaces none. Existing files are found in any case ("missions/demo.map"); no folder is made.
// Gives the number of files that failed (0 when all were written).
int writeMissionFiles(const char* base, const MissionFileSet& files);

// Saves the mission in memory to the files at base: the same files, replaced the same way, as
// writeMissionFiles with what encodeMissionFiles gives, but written straight from the layers and the
// block-info table, which are not copied first. The save of F12.
int saveMissionFiles(const char* base);
