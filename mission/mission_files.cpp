#include "mission/mission_files.h"

#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "platform/atomic_file.h"
#include "platform/resource_file.h"
#include "render/block_set.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The extensions of a mission's files, in the order a write replaces them: the ones a load settles
// before it reads them.
const char* const missionExtensions[] = {".map", ".inf", ".mis", ".blk"};
constexpr int32_t missionExtensionCount = 4;

// The mission file, encoded into the buffer kept for it. Null without memory, or when the file did not
// fit the bound.
const uint8_t* missionFileBytes(size_t* size) {
    MissionFileBuffer& buffer = missionFileBuffer;
    const size_t bound = missionFileBound(mission);
    if (bound > buffer.capacity) {
        std::free(buffer.bytes);
        buffer.bytes = static_cast<uint8_t*>(std::malloc(bound));
        buffer.capacity = buffer.bytes ? bound : 0;
        if (!buffer.bytes) return nullptr;
    }
    *size = writeMissionFileInto(mission, buffer.bytes, bound);
    return *size ? buffer.bytes : nullptr; // 0: it did not fit, and nothing is written
}

// The folder part of an editor path, with its separator ("missions\" of "missions\DEMO"); "" for none.
std::string folderPart(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

} // namespace

MissionFileBuffer missionFileBuffer;

void resetMissionFileBuffer() {
    std::free(missionFileBuffer.bytes);
    missionFileBuffer = {};
}

void encodeMissionFiles(MissionFileSet* files) {
    encodeMissionFileParts(mission, true, mission.blockInfo != nullptr, true, files);
}

void encodeMissionFileParts(const Mission& m, bool map, bool blockInfo, bool missionFile,
                            MissionFileSet* files) {
    // clear() keeps each string's memory, so a set that is used again saves without allocating.
    files->map.clear();
    files->blockInfo.clear();
    files->mission.clear();
    files->blockSetFile.clear();
    files->hasMap = map;
    files->hasBlockInfo = blockInfo;
    files->hasMission = missionFile;
    files->hasBlockSet = false;
    if (map) writeMapFile(m, files->map);
    if (blockInfo) writeBlockInfoFile(m, files->blockInfo);
    if (missionFile) writeMissionFile(m, files->mission);
}

std::vector<std::string> missionFilePaths(const std::string& base, const MissionFileSet& files) {
    const bool held[missionExtensionCount] = {files.hasMap, files.hasBlockInfo, files.hasMission,
                                              files.hasBlockSet};
    std::vector<std::string> paths;
    for (int32_t i = 0; i < missionExtensionCount; i++)
        if (held[i]) paths.push_back(base + missionExtensions[i]);
    return paths;
}

bool missionWritesFiles(const MissionFileSet& files) {
    if (!files.hasMap || !files.hasMission || files.hasBlockSet) return false; // not a save's set
    if constexpr (std::endian::native != std::endian::little) {
        MissionFileSet now;
        encodeMissionFiles(&now);
        return now.map == files.map && now.hasBlockInfo == files.hasBlockInfo &&
               now.blockInfo == files.blockInfo && now.mission == files.mission;
    }
    if (files.hasBlockInfo != (mission.blockInfo != nullptr)) return false;
    if (mission.blockInfo) {
        const size_t bytes = blockInfoEntryCount(mission) * sizeof(BlockInfo);
        if (files.blockInfo.size() != bytes ||
            std::memcmp(files.blockInfo.data(), mission.blockInfo, bytes) != 0)
            return false;
    }
    MapFilePieces map;
    mapFilePieces(mission, &map);
    size_t at = 0;
    for (int32_t i = 0; i < map.count; i++) {
        const FilePiece& piece = map.pieces[i];
        if (files.map.size() - at < piece.size ||
            std::memcmp(files.map.data() + at, piece.bytes, piece.size) != 0)
            return false;
        at += piece.size;
    }
    if (at != files.map.size()) return false;
    size_t size = 0;
    const uint8_t* bytes = missionFileBytes(&size);
    if (!bytes) {
        MissionFileSet now;
        encodeMissionFiles(&now);
        return now.mission == files.mission;
    }
    return size == files.mission.size() && std::memcmp(bytes, files.mission.data(), size) == 0;
}

bool plainFileName(const char* name) {
    if (!name) return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strchr(name, ':') &&
           !std::strstr(name, "..");
}

std::string blockSetNamedByMap(const Mission& m) {
    char named[nameBytes + 1] = {};
    std::memcpy(named, m.mapHeaderNames.blockFileName, nameBytes);
    return named;
}

bool loadMissionFiles(const char* name, MissionLoadReport* report) {
    const std::string base = std::string("missions\\") + (name ? name : "");
    return loadMissionFilesInto(mission, base.c_str(), report);
}

bool loadMissionFilesInto(Mission& m, const char* basePath, MissionLoadReport* report) {
    const std::string base = basePath ? basePath : "";
    MissionLoadReport ignored;
    if (!report) report = &ignored;
    *report = {};
    // A save that a crash or a failure interrupted is finished before anything is read, so that the
    // load sees its whole new files rather than a mix.
    settleFiles(base.c_str(), missionExtensions, missionExtensionCount, &report->earlierSave);
    if (report->earlierSave.result == SettleResult::busy) return false;
    resetMissionRecordKeepingCells(m); // the map reader clears every cell it does not fill
    readMapFile(m, (base + ".map").c_str(), &report->map);

    // A block set that cannot be opened: the one the map names, beside it, before keeping the current
    // one (a mission saved under a new name, or put together by hand). A broken one leaves none.
    report->blockSetPath = base + ".blk";
    int loaded = loadBlockSet(report->blockSetPath.c_str(), &report->blockSetProblem);
    const std::string named = blockSetNamedByMap(m);
    if (!loaded && report->blockSetProblem == BlockSetProblem::notOpened && !named.empty() &&
        plainFileName(named.c_str())) {
        report->blockSetNamedTried = true;
        report->blockSetPath = folderPart(base) + named;
        loaded = loadBlockSet(report->blockSetPath.c_str(), &report->blockSetProblem);
    }
    report->blockSetLoaded = loaded != 0;
    report->blockSetOpened = report->blockSetProblem != BlockSetProblem::notOpened;
    m.blockCount = int32_t(blockSet.count); // never above blockSetCapacity
    readBlockInfoFile(m, (base + ".inf").c_str(), &report->blockInfo);

    // A mission file that cannot be read whole counts as missing: the mission's parameters, texts and
    // objects stay as they were rather than being read from nothing.
    uint8_t* bytes;
    uint32_t size;
    WholeFileRead result = readWholeVirtualFile((base + ".mis").c_str(), nullptr, &bytes, &size);
    report->missionOpened = result != WholeFileRead::notOpened;
    if (result != WholeFileRead::read) return false;
    readMissionFile(m, bytes, size, &report->mission);
    std::free(bytes);
    report->missionRead = true;
    return true;
}

namespace {

// The pieces of each file a write replaces; null for a file it leaves alone.
struct FilePieces {
    const FilePiece* map;
    int32_t mapPieces;
    const FilePiece* blockInfo;
    const FilePiece* missionFile;
    const FilePiece* blockSetFile;
};

// The files at base, replaced together as one piece of work. A save writes ".map", ".inf" when there is
// a table, and ".mis", never the block set: a mission's block set is the one its map names.
int writeFiles(const char* base, const FilePieces& pieces, ReplaceOutcome* outcome) {
    const FilePiece* const contents[missionExtensionCount] = {pieces.map, pieces.blockInfo,
                                                              pieces.missionFile, pieces.blockSetFile};
    std::string paths[missionExtensionCount];
    NewFile files[missionExtensionCount];
    int32_t count = 0;
    for (int32_t i = 0; i < missionExtensionCount; i++) {
        if (!contents[i]) continue;
        paths[i] = std::string(base ? base : "") + missionExtensions[i];
        files[count++] = {paths[i].c_str(), contents[i], i == 0 ? pieces.mapPieces : 1};
    }
    return replaceFilesTogether(files, count, outcome);
}

} // namespace

int writeMissionFiles(const char* base, const MissionFileSet& files, ReplaceOutcome* outcome) {
    const FilePiece map = {files.map.data(), files.map.size()};
    const FilePiece blockInfo = {files.blockInfo.data(), files.blockInfo.size()};
    const FilePiece missionFile = {files.mission.data(), files.mission.size()};
    const FilePiece blockSetFile = {files.blockSetFile.data(), files.blockSetFile.size()};
    return writeFiles(base,
                      {files.hasMap ? &map : nullptr, 1, files.hasBlockInfo ? &blockInfo : nullptr,
                       files.hasMission ? &missionFile : nullptr,
                       files.hasBlockSet ? &blockSetFile : nullptr},
                      outcome);
}

int saveMissionFiles(const char* base, ReplaceOutcome* outcome) {
    if constexpr (std::endian::native != std::endian::little) {
        MissionFileSet files;
        encodeMissionFiles(&files);
        return writeMissionFiles(base, files, outcome);
    } else {
        MapFilePieces map;
        mapFilePieces(mission, &map);
        const FilePiece blockInfo = {mission.blockInfo, blockInfoEntryCount(mission) * sizeof(BlockInfo)};
        size_t size = 0;
        const uint8_t* bytes = missionFileBytes(&size);
        if (!bytes) {
            if (outcome) *outcome = {ReplaceProblem::writeFailed, -1, ENOMEM, "", ""};
            return mission.blockInfo ? 3 : 2; // nothing written
        }
        const FilePiece missionFile = {bytes, size};
        return writeFiles(
            base, {map.pieces, map.count, mission.blockInfo ? &blockInfo : nullptr, &missionFile, nullptr},
            outcome);
    }
}
