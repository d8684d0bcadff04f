// Arbitrary text as a TMX map and the tilesets it names (TSX or JSON, fuzz/tiled_map_files.h) for
// qarn-mission import-tiled: the readers refuse it, saying why, or take it; what they take our writer
// writes as a map that reads back to the same text, and the import maps it to a mission or refuses it,
// never more.
#include "fuzz/tiled_map_files.h"
#include "tools/mission_tool/tiled_import.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/mission_tool/tool_mission.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mission* mission = newToolMission();
    splitTiledFuzzInput(data, size);
    TiledMap map;
    std::string error;
    if (!readTiledMapFile("fuzz/map.tmx", openTiledFuzzFile, &map, &error)) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    const std::string written = writeTmxMap(map);
    TiledMap again;
    if (!readTmxMap(written, &again, &error) || writeTmxMap(again) != written) __builtin_trap();
    TiledImportReport report;
    error.clear();
    if (!missionOfTiledMap(map, -1, *mission, &report, &error) && error.empty()) __builtin_trap();
    return 0;
}
