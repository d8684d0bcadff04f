// Arbitrary text as a TMX map for qarn-mission import-tiled: the reader refuses it, saying why, or takes
// it; what it takes our writer writes as a map that reads back to the same text, and the import maps it
// to a mission or refuses it, never more.
#include "tools/mission_tool/tiled_import.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/mission_tool/tool_mission.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mission* mission = newToolMission();
    TiledMap map;
    std::string error;
    if (!readTmxMap(std::string(reinterpret_cast<const char*>(data), size), &map, &error)) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    const std::string written = writeTmxMap(map);
    TiledMap again;
    if (!readTmxMap(written, &again, &error) || writeTmxMap(again) != written) __builtin_trap();
    // Tilesets kept in their own files are not read here; embedded ones are mapped like any.
    TiledImportReport report;
    error.clear();
    if (!missionOfTiledMap(map, -1, *mission, &report, &error) && error.empty()) __builtin_trap();
    return 0;
}
