// dump MISSION [-o FILE.json]: the mission's files as JSON. Given one ".map", ".inf" or ".mis" file
// instead of a mission (as git's textconv does), only that file.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission_file.h"
#include "mission/mission_files.h"
#include "render/block_set.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/mission_checks.h"
#include "tools/mission_tool/mission_json.h"
#include "tools/mission_tool/tool_files.h"
#include "tools/mission_tool/tool_mission.h"

#include <algorithm>
#include <cstring>

namespace {

// Says so when the editor would write a file differently from how it lies on the disk: then the
// JSON holds the mission as the editor sees it, and load writes the editor's form.
void noteIfNotAsWritten(const std::string& path, const std::string& written, std::FILE* err) {
    std::string onDisk;
    if (!readWholeFile(path, &onDisk)) return;
    int64_t at = firstDifference(onDisk, written);
    if (at < 0) return;
    std::fprintf(
        err,
        "qarn-mission: note: %s is not laid out as the editor saves it (from byte %lld on); the JSON holds "
        "what the editor reads from it, and load writes the editor's form (qarn-mission check tells why)\n",
        path.c_str(), static_cast<long long>(at));
}

// One file on its own into a fresh record.
bool loadOneFile(const std::string& path, Mission& m, MissionJsonParts* parts, std::string* error) {
    *parts = {false, false, false};
    std::string bytes;
    if (!readWholeFile(path, &bytes, error)) return false;
    if (hasExtension(path, ".map")) {
        parts->map = true;
        readMapFile(m, path.c_str());
    } else if (hasExtension(path, ".inf")) {
        // Alone, the file's own length gives the block count.
        parts->blockInfo = true;
        m.blockCount = bytes.size() >= 16 ? int32_t(bytes.size() / 16 - 1) : 0;
        readBlockInfoFile(m, path.c_str());
    } else {
        parts->mission = true;
        readMissionFile(m, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    return true;
}

} // namespace

int runDump(const std::string& path, const std::string& output, std::FILE* out, std::FILE* err) {
    const bool oneFile =
        hasExtension(path, ".map") || hasExtension(path, ".mis") || hasExtension(path, ".inf");
    ToolMission tool = {};
    MissionJsonParts parts;
    std::string error;
    if (oneFile) {
        tool.mission = newToolMission();
        if (!tool.mission || !loadOneFile(path, *tool.mission, &parts, &error)) {
            std::fprintf(err, "qarn-mission: %s\n", tool.mission ? error.c_str() : "no memory for a mission");
            releaseToolMission(&tool);
            return exitFailed;
        }
    } else {
        if (!loadToolMission(path, &tool, &error)) {
            std::fprintf(err, "qarn-mission: %s\n", error.c_str());
            return exitFailed;
        }
        if (!tool.load.map.opened || !tool.load.missionRead) {
            std::fprintf(err, "qarn-mission: dump needs both %s.map and %s.mis\n", path.c_str(),
                         path.c_str());
            releaseToolMission(&tool);
            return exitFailed;
        }
        parts.blockInfo = tool.load.blockInfo.opened;
        if (!parts.blockInfo) {
            std::free(tool.mission->blockInfo);
            tool.mission->blockInfo = nullptr;
        }
    }
    if (!output.empty() &&
        !outputsMayBeWritten({output}, oneFile ? std::vector<std::string>{path} : missionInputs(tool), err)) {
        releaseToolMission(&tool);
        return exitFailed;
    }
    const Mission& m = *tool.mission;
    if (oneFile) {
        std::string written;
        if (parts.map) writeMapFile(m, written);
        if (parts.blockInfo) writeBlockInfoFile(m, written);
        if (parts.mission) writeMissionFile(m, written);
        noteIfNotAsWritten(path, written, err);
    } else {
        std::string written;
        writeMapFile(m, written);
        noteIfNotAsWritten(path + ".map", written, err);
        if (parts.blockInfo) {
            written.clear();
            writeBlockInfoFile(m, written);
            noteIfNotAsWritten(path + ".inf", written, err);
        }
        written.clear();
        writeMissionFile(m, written);
        noteIfNotAsWritten(path + ".mis", written, err);
    }
    const std::string json = missionToJson(m, parts);
    releaseToolMission(&tool);
    if (output.empty()) {
        std::fwrite(json.data(), 1, json.size(), out);
        return std::fflush(out) == 0 ? exitDone : exitFailed;
    }
    return writeFileAtomically(output, json, err) ? exitDone : exitFailed;
}

namespace {

// What check finds wrong in the files just written, read back as the editor will load them: values it
// cannot use (an actor type outside its table, a direction outside 0..1023) are written as the JSON
// gives them, and named here so they are not found only in the game. Files the load did not write
// (a block set it could not copy, a part the JSON lacks) are left to check and to the note above.
void reportErrorsOfWrittenFiles(const std::string& base, const std::vector<std::string>& written,
                                std::FILE* err) {
    ToolMission tool;
    std::string error;
    if (!loadToolMission(base, &tool, &error)) return;
    for (const Finding& f : checkMission(tool)) {
        const bool ofWritten = std::any_of(written.begin(), written.end(), [&](const std::string& path) {
            return lastComponent(path) == f.file;
        });
        if (f.severity == Severity::error && ofWritten) std::fprintf(err, "%s\n", findingLine(f).c_str());
    }
    releaseToolMission(&tool);
    resetBlockSet();
}

} // namespace

int runLoad(const std::string& jsonPath, const std::string& base, std::FILE* err) {
    std::string text;
    bool tooLarge = false;
    const uint64_t limit = missionJsonSizeLimit();
    std::string why;
    if (!readWholeFileUpTo(jsonPath, limit, &text, &tooLarge, &why)) {
        if (tooLarge)
            std::fprintf(
                err,
                "qarn-mission: %s is larger than %llu bytes, twice the largest dump of a mission: it "
                "is not read; nothing was written\n",
                jsonPath.c_str(), static_cast<unsigned long long>(limit));
        else
            std::fprintf(err, "qarn-mission: %s; nothing was written\n", why.c_str());
        return exitFailed;
    }
    Mission* m = newToolMission();
    if (!m) {
        std::fprintf(err, "qarn-mission: no memory for a mission\n");
        return exitFailed;
    }
    MissionJsonParts parts;
    std::string error;
    if (!missionFromJson(text, *m, &parts, &error)) {
        std::fprintf(err, "qarn-mission: %s: %s; nothing was written\n", jsonPath.c_str(), error.c_str());
        freeToolMission(m);
        return exitFailed;
    }
    text = std::string();
    std::string map, blockInfo, missionFile;
    if (parts.map) writeMapFile(*m, map);
    if (parts.blockInfo) writeBlockInfoFile(*m, blockInfo);
    if (parts.mission) writeMissionFile(*m, missionFile);
    freeToolMission(m);
    // The files are replaced together, as a save replaces them: all of them or none.
    const std::string mapPath = base + ".map", infoPath = base + ".inf", missionPath = base + ".mis";
    FilePiece pieces[3];
    NewFile files[3];
    std::vector<std::string> outputs;
    int32_t count = 0;
    auto addFile = [&](const std::string& path, const std::string& bytes) {
        pieces[count] = {bytes.data(), bytes.size()};
        files[count] = {path.c_str(), &pieces[count], 1};
        outputs.push_back(path);
        count++;
    };
    if (parts.map) addFile(mapPath, map);
    if (parts.blockInfo) addFile(infoPath, blockInfo);
    if (parts.mission) addFile(missionPath, missionFile);
    if (count == 0) {
        std::fprintf(err, "qarn-mission: %s holds no file of a mission; nothing was written\n",
                     jsonPath.c_str());
        return exitFailed;
    }
    // The block set is never written: the mission takes the one its map names.
    if (!outputsMayBeWritten(outputs, {jsonPath}, err)) return exitFailed;
    if (!replaceFilesOfCommand(files, count, "the files of " + base, err)) return exitFailed;
    reportErrorsOfWrittenFiles(base, outputs, err);
    return exitDone;
}
