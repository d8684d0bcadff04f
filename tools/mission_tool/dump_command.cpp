// dump MISSION [-o FILE.json]: the mission's files as JSON. Given one ".map", ".inf" or ".mis" file
// instead of a mission (as git's textconv does), only that file.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission_file.h"
#include "mission/mission_files.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/mission_checks.h"
#include "tools/mission_tool/mission_json.h"
#include "tools/mission_tool/tool_files.h"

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
    complain(err,
             "note: %s is not laid out as the editor saves it (from byte %lld on); the JSON holds what the "
             "editor reads from it, and load writes the editor's form (qarn-mission check tells why)",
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

int runDump(const DumpOptions& options, std::FILE* out, std::FILE* err) {
    const std::string &path = options.mission, &output = options.output;
    const bool oneFile =
        hasExtension(path, ".map") || hasExtension(path, ".mis") || hasExtension(path, ".inf");
    HeldMission held;
    ToolMission& tool = held.tool;
    MissionJsonParts parts;
    std::string error;
    if (oneFile) {
        tool.mission = newToolMission();
        if (!tool.mission || !loadOneFile(path, *tool.mission, &parts, &error)) {
            complain(err, "%s", tool.mission ? error.c_str() : "no memory for a mission");
            return exitFailed;
        }
    } else {
        if (!loadToolMission(path, &tool, &error)) {
            complain(err, "%s", error.c_str());
            return exitFailed;
        }
        if (!tool.load.map.opened || !tool.load.missionRead) {
            complain(err, "dump needs both %s.map and %s.mis", path.c_str(), path.c_str());
            return exitFailed;
        }
        parts.blockInfo = tool.load.blockInfo.opened;
        if (!parts.blockInfo) {
            std::free(tool.mission->blockInfo);
            tool.mission->blockInfo = nullptr;
        }
    }
    if (!output.empty() &&
        !outputsMayBeWritten({output}, oneFile ? std::vector<std::string>{path} : missionInputs(tool), err))
        return exitFailed;
    const Mission& m = *tool.mission;
    if (oneFile) {
        std::string written;
        if (parts.map) writeMapFile(m, written);
        if (parts.blockInfo) writeBlockInfoFile(m, written);
        if (parts.mission) writeMissionFile(m, written);
        noteIfNotAsWritten(path, written, err);
    } else {
        MissionFileSet written;
        encodeMissionFileParts(m, true, parts.blockInfo, true, &written);
        noteIfNotAsWritten(path + ".map", written.map, err);
        if (parts.blockInfo) noteIfNotAsWritten(path + ".inf", written.blockInfo, err);
        noteIfNotAsWritten(path + ".mis", written.mission, err);
    }
    const std::string json = missionToJson(m, parts);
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
    HeldMission held;
    std::string error;
    if (!loadToolMission(base, &held.tool, &error)) return;
    for (const Finding& f : checkMission(held.tool)) {
        const bool ofWritten = std::any_of(written.begin(), written.end(), [&](const std::string& path) {
            return lastComponent(path) == f.file;
        });
        if (f.severity == Severity::error && ofWritten) std::fprintf(err, "%s\n", findingLine(f).c_str());
    }
}

} // namespace

int runLoad(const LoadOptions& options, std::FILE* err) {
    const std::string &jsonPath = options.json, &base = options.mission;
    std::string text;
    bool tooLarge = false;
    const uint64_t limit = missionJsonSizeLimit();
    std::string why;
    if (!readWholeFileUpTo(jsonPath, limit, &text, &tooLarge, &why)) {
        if (tooLarge)
            complain(err,
                     "%s is larger than %llu bytes, twice the largest dump of a mission: it is not read; "
                     "nothing was written",
                     jsonPath.c_str(), static_cast<unsigned long long>(limit));
        else
            complain(err, "%s; nothing was written", why.c_str());
        return exitFailed;
    }
    MissionFileSet files;
    {
        const HeldMissionRecord m(newToolMission());
        if (!m) {
            complain(err, "no memory for a mission");
            return exitFailed;
        }
        MissionJsonParts parts;
        std::string error;
        if (!missionFromJson(text, *m, &parts, &error)) {
            complain(err, "%s: %s; nothing was written", jsonPath.c_str(), error.c_str());
            return exitFailed;
        }
        text = std::string();
        encodeMissionFileParts(*m, parts.map, parts.blockInfo, parts.mission, &files);
    }
    // The files are replaced together, as a save replaces them: all of them or none. The block set is
    // never written: the mission takes the one its map names.
    const std::vector<std::string> outputs = missionFilePaths(base, files);
    if (outputs.empty()) {
        complain(err, "%s holds no file of a mission; nothing was written", jsonPath.c_str());
        return exitFailed;
    }
    if (!outputsMayBeWritten(outputs, {jsonPath}, err)) return exitFailed;
    ReplaceOutcome outcome;
    const int notReplaced = writeMissionFiles(base.c_str(), files, &outcome);
    if (!replacementDone(notReplaced, outcome, "the files of " + base, err)) return exitFailed;
    reportErrorsOfWrittenFiles(base, outputs, err);
    return exitDone;
}
