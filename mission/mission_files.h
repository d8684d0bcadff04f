#pragma once
// The four files of a mission as a whole: what a save writes, loading them into the mission in
// memory, and writing them together, all or nothing. The name prompt and the view belong to the shell.
#include "mission/mission.h"
#include "mission/read_report.h"
#include "platform/atomic_file.h"
#include "render/block_set.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes a save writes for the mission in memory. The companion writes a part of a mission (only its
// ".map", say) and, with a block set packed for it, the ".blk" in the same piece of work.
struct MissionFileSet {
    std::string map;          // ".map"
    bool hasBlockInfo;        // false while there is no block-info table: no ".inf" is written
    std::string blockInfo;    // ".inf"
    std::string mission;      // ".mis"
    bool hasMap = true;       // false: no ".map" is written
    bool hasMission = true;   // false: no ".mis" is written
    bool hasBlockSet = false; // true: blockSetFile is written as the ".blk"
    std::string blockSetFile; // ".blk"
};

// The buffer a save encodes the mission file into, kept for the run and only ever grown: a fresh one
// would cost a page fault for every 4 KB of it, and a cleared one a pass over it before the writing.
struct MissionFileBuffer {
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
};

extern MissionFileBuffer missionFileBuffer;

// Frees the buffer: the next save obtains it anew.
void resetMissionFileBuffer();

// Fills files with what a save of the mission in memory would write.
void encodeMissionFiles(MissionFileSet* files);

// Fills files with the parts of what a save of the mission record m would write that are asked for
// (".map", ".inf", ".mis"); the others are left out, and no block set is in it.
void encodeMissionFileParts(const Mission& m, bool map, bool blockInfo, bool missionFile,
                            MissionFileSet* files);

// The paths of the files that writeMissionFiles replaces for files at base, in the order it writes them.
std::vector<std::string> missionFilePaths(const std::string& base, const MissionFileSet& files);

// True when a save of the mission in memory would write exactly files; compares without copying the
// layers or the block-info table.
bool missionWritesFiles(const MissionFileSet& files);

// True when a mission name, or a file name a map names, stays inside its folder: no "/", "\" or ":",
// and no "..".
bool plainFileName(const char* name);

// The block set file a mission's map names (its header's blockFileName up to the NUL): "" for none.
std::string blockSetNamedByMap(const Mission& m);

// What a load met in each file. The editor says on standard error which block set it took; the tools
// report everything.
struct MissionLoadReport {
    MapReadReport map;
    bool blockSetOpened;             // the block set file used (base.blk, or the one the map names) exists
    bool blockSetLoaded;             // and was taken (a broken one is refused)
    BlockSetProblem blockSetProblem; // why the block set tried last was not taken
    bool blockSetNamedTried;         // base.blk could not be opened: the block set the map names was tried
    std::string blockSetPath;        // the editor path of the block set tried last
    BlockInfoReadReport blockInfo;
    bool missionOpened; // the ".mis" file exists
    bool missionRead;   // and was read whole
    MissionReadReport mission;
    SettleReport earlierSave; // what became of an interrupted save of the mission found first
};

// Loads "missions\NAME.map", ".blk", ".inf" and ".mis" in that order into the mission: the layers are
// reset first; a file that cannot be opened is skipped (a missing block set keeps the current one).
// True when the ".mis" file was read, so the caller centres the view on the start cell.
bool loadMissionFiles(const char* name, MissionLoadReport* report = nullptr);

// loadMissionFiles for any mission record and the editor path base ("missions\DEMO"): the same steps
// in the same order. First a save of the mission that a crash or a failure interrupted is settled
// (platform/atomic_file: finished, undone or set aside) and its leftover temporary files removed;
// while another program saves in the folder past the wait, nothing is read and m stays as it was
// (report->earlierSave.result is busy). When base.blk cannot be opened, the block set the map
// names (blockFileName, a plain name) is tried in the same folder, in any case, before the current one
// is kept. The block set goes to the one blockSet, whose count becomes m's blockCount. With a report,
// also records what each reader met.
bool loadMissionFilesInto(Mission& m, const char* base, MissionLoadReport* report);

// Writes the files to the editor path base followed by ".map", ".inf" (only with a block-info table)
// and ".mis", each that the set holds, and the ".blk" when it holds one ("missions\DEMO" or
// "recovery\UNNAMED-20261215-101500") together (platform/atomic_file):
// either all are replaced or none is, whatever fails and whenever a crash comes. Existing files are
// found in any case ("missions/demo.map"); no folder is made. Gives the number of files not replaced
// (0 when all were); outcome, when given, says why.
int writeMissionFiles(const char* base, const MissionFileSet& files, ReplaceOutcome* outcome = nullptr);

// Saves the mission in memory to the files at base: the same files, replaced the same way, as
// writeMissionFiles with what encodeMissionFiles gives, but written straight from the layers and the
// block-info table, which are not copied first. The save of F12; the block set is never written.
int saveMissionFiles(const char* base, ReplaceOutcome* outcome = nullptr);
