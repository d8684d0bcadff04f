// check MISSION [--json]: every finding with its place; the exit status says the worst.
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/mission_checks.h"

#include <nlohmann/json.hpp>

namespace {

// Members go out in a fixed order; offset, record and cell appear only when the finding has them:
// a nonnegative offset, a nonempty record, or hasCell set.
nlohmann::ordered_json findingJson(const Finding& f) {
    nlohmann::ordered_json j;
    j["severity"] = f.severity == Severity::error ? "error" : "warning";
    j["code"] = f.code;
    j["file"] = f.file;
    if (f.offset >= 0) j["offset"] = f.offset;
    if (!f.record.empty()) j["record"] = f.record;
    if (f.hasCell) j["cell"] = {f.cellX, f.cellY};
    j["message"] = f.message;
    return j;
}

} // namespace

// Prints either one JSON report or one line per finding followed by a summary line. err is never
// written: load troubles become findings on out.
int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* err) {
    const std::string& path = options.mission;
    HeldMission held;
    const ToolMission& tool = held.tool;
    std::string error;
    std::vector<Finding> findings;
    // A mission that does not load gives one error finding in place of the checks; tool still
    // holds what the load recorded, so its earlier save tells a busy folder apart from a missing
    // mission.
    if (!loadToolMission(path, &held.tool, &error)) {
        Finding f;
        f.severity = Severity::error;
        f.code = tool.load.earlierSave.result == SettleResult::busy ? "folder-busy" : "no-mission";
        f.file = lastComponent(path);
        f.message = error;
        findings.push_back(f);
    } else {
        findings = checkMission(tool);
    }
    // An interrupted save the load met: set aside or undone it is worth a look, refused or stuck it
    // leaves the files in doubt.
    const SettleReport& earlier = tool.load.earlierSave;
    // A busy result is left out here; when the load failed, it has already given the finding its
    // folder-busy code.
    if (!earlier.text.empty() && earlier.result != SettleResult::busy) {
        Finding f;
        const bool doubt = earlier.result == SettleResult::refused || earlier.result == SettleResult::stuck;
        f.severity = doubt ? Severity::error : Severity::warning;
        f.code = "interrupted-save";
        // The finding names the mission's commit file: a dot, the mission's name, then ".commit".
        f.file = "." + tool.name + ".commit";
        f.message = earlier.text;
        findings.push_back(f);
    }
    int errors = 0, warnings = 0;
    // Each finding counts once, as either an error or a warning.
    for (const Finding& f : findings) (f.severity == Severity::error ? errors : warnings)++;
    if (options.json) {
        nlohmann::ordered_json report;
        report["mission"] = path;
        report["errors"] = errors;
        report["warnings"] = warnings;
        report["findings"] = nlohmann::ordered_json::array();
        for (const Finding& f : findings) report["findings"].push_back(findingJson(f));
        std::fprintf(out, "%s\n", report.dump(2).c_str());
    } else {
        for (const Finding& f : findings) std::fprintf(out, "%s\n", findingLine(f).c_str());
        std::fprintf(out, "%s: %d error%s, %d warning%s\n", path.c_str(), errors, errors == 1 ? "" : "s",
                     warnings, warnings == 1 ? "" : "s");
    }
    (void)err;
    // Warnings alone also give exitFailed, so only a mission with no finding at all exits with
    // exitDone.
    return errors || warnings ? exitFailed : exitDone;
}
