#include "mission/mission_files.h"

#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "platform/atomic_file.h"
#include "platform/resource_file.h"
#include "render/block_set.h"

#include <cstdint>
#include <cstdlib>

void encodeMissionFiles(MissionFileSet* files) {
    // clear() keeps each string's memory, so a set that is used again saves without allocating.
    files->map.clear();
    files->blockInfo.clear();
    files->mission.clear();
    writeMapFile(mission, files->map);
    files->hasBlockInfo = mission.blockInfo != nullptr;
    writeBlockInfoFile(mission, files->blockInfo);
    writeMissionFile(mission, files->mission);
}

bool loadMissionFiles(const char* name) {
    const std::string base = std::string("missions\\") + (name ? name : "");
    resetMission();
    readMapFile(mission, (base + ".map").c_str());
    // A block set that cannot be opened keeps the current one; a broken one leaves none (count 0).
    loadBlockSet((base + ".blk").c_str());
    mission.blockCount = blockSet.count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(blockSet.count);
    readBlockInfoFile(mission, (base + ".inf").c_str());

    // A mission file that cannot be read whole counts as missing: the mission's parameters, texts and
    // objects stay as they were rather than being read from nothing.
    uint8_t* bytes;
    uint32_t size;
    if (readWholeVirtualFile((base + ".mis").c_str(), nullptr, &bytes, &size) != WholeFileRead::read)
        return false;
    readMissionFile(mission, bytes, size);
    std::free(bytes);
    return true;
}

int writeMissionFiles(const char* base, const MissionFileSet& files) {
    const std::string path = base ? base : "";
    const std::string map = path + ".map", blockInfo = path + ".inf", missionFile = path + ".mis";
    NewFile newFiles[3];
    int32_t count = 0;
    newFiles[count++] = {map.c_str(), files.map.data(), files.map.size()};
    if (files.hasBlockInfo)
        newFiles[count++] = {blockInfo.c_str(), files.blockInfo.data(), files.blockInfo.size()};
    newFiles[count++] = {missionFile.c_str(), files.mission.data(), files.mission.size()};
    return replaceFilesTogether(newFiles, count);
}
