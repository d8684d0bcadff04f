// Arbitrary text as the JSON of qarn-mission load: it is refused or taken, never more; what is taken
// writes files whose JSON reads back to the very same files.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission_file.h"
#include "tools/mission_tool/mission_json.h"
#include "tools/mission_tool/tool_mission.h"

#include <string>

namespace {

// The files load writes for a mission record.
std::string filesOf(const Mission& m, const MissionJsonParts& parts) {
    std::string bytes;
    if (parts.map) writeMapFile(m, bytes);
    bytes += '|';
    if (parts.blockInfo) writeBlockInfoFile(m, bytes);
    bytes += '|';
    if (parts.mission) writeMissionFile(m, bytes);
    return bytes;
}

// The records are kept from input to input: reading a part overwrites every field that part's file
// holds, and only the parts read are written.
Mission& kept(Mission*& m) {
    if (!m) m = newToolMission();
    return *m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mission* first = nullptr;
    static Mission* second = nullptr;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MissionJsonParts parts;
    std::string error;
    if (!missionFromJson(text, kept(first), &parts, &error)) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    const std::string files = filesOf(*first, parts);
    MissionJsonParts again;
    if (!missionFromJson(missionToJson(*first, parts), kept(second), &again, &error)) __builtin_trap();
    if (filesOf(*second, again) != files) __builtin_trap();
    return 0;
}
