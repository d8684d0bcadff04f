#pragma once
// Every problem in a mission that a designer should hear about before the game meets it, each with
// its place: the file, and the byte offset, record or cell it lies at.
#include "tools/mission_tool/tool_mission.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Severity : int32_t { warning, error };

struct Finding {
    Severity severity;
    std::string code;             // a short fixed name of the kind of problem ("block-above-count")
    std::string file;             // "DEMO.map"
    int64_t offset = -1;          // byte offset in the file, -1 when none
    std::string record;           // "exact actor 12", "layer 2", "parameter BOMBS HARD"; empty when none
    bool hasCell = false;         // the problem lies at a map cell:
    int32_t cellX = 0, cellY = 0; // that cell
    std::string message;
};

// Checks the loaded mission and what its readers met.
std::vector<Finding> checkMission(const ToolMission& tool);

// Where a finding lies, as check prints it: "DEMO.mis offset 40, stairs 1, cell (31, 22)".
std::string findingPlace(const Finding& f);
// A finding as check prints it: "error: PLACE: MESSAGE [code]".
std::string findingLine(const Finding& f);
