/*
 * Turns Mission records into files in the working folder with the editor's own writers, and reads
 * files back as bytes; writeChangedDemo loads the demo, changes it, writes it under a new name
 * beside a copy of DEMO.blk, then releases it.
 */
#include "tests/tools/mission_tool_fixture.h"

#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission_file.h"

#include <fstream>
#include <iterator>

// All three texts are formatted, but the .inf file is written only when m.blockInfo is set.
void writeMissionAt(const Mission& m, const std::string& base) {
    std::string map, info, missionFile;
    writeMapFile(m, map);
    writeBlockInfoFile(m, info);
    writeMissionFile(m, missionFile);
    writeBytes(base + ".map", map);
    if (m.blockInfo) writeBytes(base + ".inf", info);
    writeBytes(base + ".mis", missionFile);
}

void writeChangedDemo(const std::string& name, const std::function<void(Mission&)>& change) {
    ToolMission demo = loadDemo();
    change(*demo.mission);
    writeMissionAt(*demo.mission, "missions/" + name);
    writeBytes("missions/" + name + ".blk", fileBytes("missions/DEMO.blk"));
    releaseToolMission(&demo);
}

// An unreadable or missing file gives "", the same as an empty one.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
