#pragma once
// What the tests of qarn-mission share: a working folder with our own game data and demo mission,
// a command run in-process with its output captured, and missions written from a changed demo.
#include "mission/mission.h"
#include "tests/support/scenario.h"
#include "tools/mission_tool/tool_mission.h"

#include <cstdio>
#include <functional>
#include <string>

struct CommandResult {
    int status;
    std::string out, err;
};

// Runs a command with its standard output and error captured.
inline CommandResult runCaptured(const std::function<int(std::FILE* out, std::FILE* err)>& command) {
    CommandResult result = {};
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    result.status = command(out, err);
    std::fclose(out);
    std::fclose(err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return result;
}

// The demo mission loaded into a record of its own; the caller releases it.
inline ToolMission loadDemo() {
    ToolMission demo;
    std::string error;
    loadToolMission("missions/DEMO", &demo, &error);
    return demo;
}

// Writes m's ".map", ".inf" and ".mis" at base with the editor's own writers.
void writeMissionAt(const Mission& m, const std::string& base);

// The demo mission changed by change, written as missions/NAME (with the demo's block set).
void writeChangedDemo(const std::string& name, const std::function<void(Mission&)>& change);

// Bytes of a file, "" when it cannot be read.
std::string fileBytes(const std::string& path);
