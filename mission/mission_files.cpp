#include "mission/mission_files.h"

#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "platform/atomic_file.h"
#include "platform/resource_file.h"
#include "render/block_set.h"

#include <bit>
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
    return loadMissionFilesInto(mission, base.c_str(), nullptr);
}

bool loadMissionFilesInto(Mission& m, const char* basePath, MissionLoadReport* report) {
    const std::string base = basePath ? basePath : "";
    if (report) *report = {};
    resetMissionRecordKeepingCells(m); // the map reader clears every cell it does not fill
    readMapFile(m, (base + ".map").c_str(), report ? &report->map : nullptr);
    // A block set that cannot be opened keeps the current one; a broken one leaves none (count 0).
    const int blockSetLoaded = loadBlockSet((base + ".blk").c_str());
    if (report) {
        report->blockSetLoaded = blockSetLoaded != 0;
        VirtualFile file = openVirtualFile((base + ".blk").c_str());
        report->blockSetOpened = file != -1;
        closeVirtualFile(file);
    }
    m.blockCount = blockSet.count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(blockSet.count);
    readBlockInfoFile(m, (base + ".inf").c_str(), report ? &report->blockInfo : nullptr);

    // A mission file that cannot be read whole counts as missing: the mission's parameters, texts and
    // objects stay as they were rather than being read from nothing.
    uint8_t* bytes;
    uint32_t size;
    WholeFileRead result = readWholeVirtualFile((base + ".mis").c_str(), nullptr, &bytes, &size);
    if (report) report->missionOpened = result != WholeFileRead::notOpened;
    if (result != WholeFileRead::read) return false;
    readMissionFile(m, bytes, size, report ? &report->mission : nullptr);
    std::free(bytes);
    if (report) report->missionRead = true;
    return true;
}

namespace {

// The files at base: ".map", ".inf" when there is a table, ".mis", replaced together.
int writeFiles(const char* base, const FilePiece* map, int32_t mapPieces, const FilePiece* blockInfo,
               const FilePiece& missionFile) {
    const std::string path = base ? base : "";
    const std::string mapPath = path + ".map", blockInfoPath = path + ".inf", missionPath = path + ".mis";
    NewFile files[3];
    int32_t count = 0;
    files[count++] = {mapPath.c_str(), map, mapPieces};
    if (blockInfo) files[count++] = {blockInfoPath.c_str(), blockInfo, 1};
    files[count++] = {missionPath.c_str(), &missionFile, 1};
    return replaceFilesTogether(files, count);
}

} // namespace

int writeMissionFiles(const char* base, const MissionFileSet& files) {
    const FilePiece map = {files.map.data(), files.map.size()};
    const FilePiece blockInfo = {files.blockInfo.data(), files.blockInfo.size()};
    const FilePiece missionFile = {files.mission.data(), files.mission.size()};
    return writeFiles(base, &map, 1, files.hasBlockInfo ? &blockInfo : nullptr, missionFile);
}

int saveMissionFiles(const char* base) {
    if constexpr (std::endian::native != std::endian::little) {
        MissionFileSet files;
        encodeMissionFiles(&files);
        return writeMissionFiles(base, files);
    }
    MapFilePieces map;
    mapFilePieces(mission, &map);
    const FilePiece blockInfo = {mission.blockInfo, blockInfoEntryCount(mission) * sizeof(BlockInfo)};
    // The mission file goes through a buffer kept for the run and only ever grown: a fresh one would
    // cost a page fault for every 4 KB of it, and a cleared one a pass over it before the writing.
    static uint8_t* missionBytes = nullptr;
    static size_t capacity = 0;
    const size_t bound = missionFileBound(mission);
    if (bound > capacity) {
        std::free(missionBytes);
        missionBytes = static_cast<uint8_t*>(std::malloc(bound));
        capacity = missionBytes ? bound : 0;
        if (!missionBytes) return mission.blockInfo ? 3 : 2; // nothing written
    }
    const FilePiece missionFile = {missionBytes, writeMissionFileInto(mission, missionBytes, bound)};
    if (missionFile.size == 0) return mission.blockInfo ? 3 : 2; // it did not fit: nothing written
    return writeFiles(base, map.pieces, map.count, mission.blockInfo ? &blockInfo : nullptr, missionFile);
}
