/*
 * Makes, loads and frees the tool's single mission record. newToolMission allocates a zeroed
 * Mission. loadToolMission first checks that a .map or .mis exists, then loads through
 * loadMissionFilesInto, keeping the load report in the ToolMission. releaseToolMission frees what
 * was loaded. missionInputs lists the files a command reads the mission from, blockSetTrouble
 * words the report's block set problem, and dataFolderFor picks the data folder beside the
 * missions folder.
 */
#include "tools/mission_tool/tool_mission.h"

#include "tools/mission_tool/tool_files.h"

#include <cstdlib>

Mission* newToolMission() {
    // Zero, like the editor's one mission before its start-up: the loader puts the layers back.
    Mission* m = static_cast<Mission*>(std::calloc(1, sizeof(Mission)));
    // A failed allocation returns null, which loadToolMission reports as "no memory for a
    // mission".
    if (m) resetMissionRecordKeepingCells(*m);
    return m;
}

void freeToolMission(Mission* m) {
    if (!m) return;
    // Frees each layer's cells, the work area and the block info, then the record itself.
    for (Layer& layer : m->layers) std::free(layer.cells);
    std::free(m->workArea);
    std::free(m->blockInfo);
    std::free(m);
}

std::vector<std::string> missionInputs(const ToolMission& tool) {
    std::vector<std::string> inputs = {tool.base + ".map", tool.base + ".inf", tool.base + ".mis"};
    // The block set file is an input only when the load report names one.
    if (!tool.load.blockSetPath.empty()) inputs.push_back(tool.load.blockSetPath);
    return inputs;
}

std::string blockSetTrouble(const ToolMission& tool) {
    const MissionLoadReport& load = tool.load;
    const std::string own = tool.base + ".blk";
    // When the named block set was never tried, the trouble is the mission's own .blk alone.
    if (!load.blockSetNamedTried) return own + " " + blockSetProblemText(load.blockSetProblem);
    if (load.blockSetProblem == BlockSetProblem::notOpened)
        return own + " cannot be opened, nor " + load.blockSetPath + ", the block set its map names";
    return own + " cannot be opened, and " + load.blockSetPath + ", the block set its map names, " +
           blockSetProblemText(load.blockSetProblem);
}

std::string lastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dataFolderFor(const std::string& base, const std::string& dataOption) {
    if (!dataOption.empty()) return dataOption;
    // The mission's folder, then the folder that holds it.
    size_t slash = base.find_last_of('/');
    // "missions/X" gives "data". "a/missions/X" gives "a/data". "X" gives "../data". "/X" gives
    // "/data". "/missions/X" gives "/data", through the up == 0 case.
    std::string missions = slash == std::string::npos ? "." : base.substr(0, slash == 0 ? 1 : slash);
    size_t up = missions.find_last_of('/');
    if (missions == "." || missions == "/") return missions == "/" ? "/data" : "../data";
    if (up == std::string::npos) return "data";
    return missions.substr(0, up == 0 ? 1 : up) + (up == 0 ? "data" : "/data");
}

bool loadToolMission(const std::string& base, ToolMission* out, std::string* error) {
    // Reset first, so a failed load leaves a null mission with the new base and name.
    out->mission = nullptr;
    out->load = {};
    out->base = base;
    out->name = lastComponent(base);
    if (!fileExists(base + ".map") && !fileExists(base + ".mis")) {
        *error = "no mission at " + base + " (neither " + base + ".map nor " + base + ".mis exists)";
        return false;
    }
    out->mission = newToolMission();
    if (!out->mission) {
        *error = "no memory for a mission";
        return false;
    }
    loadMissionFilesInto(*out->mission, base.c_str(), &out->load);
    // Only a busy earlier save refuses the mission; any other problem stays in out->load for the
    // caller.
    if (out->load.earlierSave.result == SettleResult::busy) {
        *error = base + " was not read: " + out->load.earlierSave.text;
        releaseToolMission(out);
        return false;
    }
    return true;
}

void releaseToolMission(ToolMission* tool) {
    freeToolMission(tool->mission);
    // Nulled so a second release does nothing, since freeToolMission returns on null.
    tool->mission = nullptr;
}
