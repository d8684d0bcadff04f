// info MISSION: what a mission holds, at a glance.
#include "mission/mission_file.h"
#include "mission/parameter_fields.h"
#include "render/block_set.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/mission_summary.h"

namespace {

// Any nonzero flag reads as "yes", not only 1.
const char* yesNo(uint8_t flag) {
    return flag ? "yes" : "no";
}

void printLayers(const Mission& m, std::FILE* out) {
    std::fprintf(out, "Layers (cells, scroll divisors x/y, wrap x/y):\n");
    for (int32_t i = 0; i < layerCount; i++) {
        const LayerHeader& h = m.layers[i].header;
        // Layers are numbered from 1, as render's --layers takes them. An absent layer still
        // prints its header's sizes and wrap flags, followed by "(absent)".
        std::fprintf(out, "  layer %d: %3d x %-3d  divisors %d/%d  wrap %s/%s%s\n", i + 1, h.xSize, h.ySize,
                     h.xDivisor, h.yDivisor, yesNo(h.xWrap), yesNo(h.yWrap),
                     layerPresent(h) ? "" : "  (absent)");
    }
}

void printBlocks(const ToolMission& tool, std::FILE* out) {
    const Mission& m = *tool.mission;
    const std::string namedText = blockSetNamedByMap(m);
    const char* named = namedText.c_str();
    // Without a loaded block set, only the trouble and the map's named set are printed, and the
    // method returns before the block-use counts.
    if (!tool.load.blockSetLoaded) {
        std::fprintf(out, "Block set: none: %s; the map names \"%s\" as its block set\n",
                     blockSetTrouble(tool).c_str(), named);
        return;
    }
    // Without a block set of its own the mission is drawn with the one its map names, as the editor does.
    const std::string blockSetShown = tool.load.blockSetNamedTried ? lastComponent(tool.load.blockSetPath) +
                                                                         " (" + tool.name + ".blk is missing)"
                                                                   : tool.name + ".blk";
    std::fprintf(out, "Block set: %s, %d blocks of %u x %u pixels; the map names \"%s\" as its block set\n",
                 blockSetShown.c_str(), m.blockCount, blockSet.blockWidth, blockSet.blockHeight, named);
    std::vector<uint64_t> uses = blockUseCounts(m);
    std::vector<int32_t> unused;
    int32_t used = 0;
    // Counting starts at index 1, so entry 0 is counted neither as used nor as unused. For
    // example, uses {5, 3, 0, 2} gives used 2 and unused [2].
    for (size_t n = 1; n < uses.size(); n++) {
        if (uses[n])
            used++;
        else
            unused.push_back(int32_t(n));
    }
    std::fprintf(out, "  blocks used: %d of %d; unused: %s\n", used, m.blockCount,
                 numberRanges(unused).c_str());
}

void printObjects(const Mission& m, std::FILE* out) {
    ObjectCounts c = countObjects(m);
    std::fprintf(out, "Objects:\n");
    // Others are whatever exact actors are not computers, taken as the difference of the two
    // counts.
    std::fprintf(out, "  exact actors: %d (computers %d, others %d)\n", c.exactActors, c.computers,
                 c.exactActors - c.computers);
    std::fprintf(out, "  random locations: %d\n", c.randomLocations);
    // Only groups holding at least one location get a line.
    for (int32_t g = 0; g < randomLocationGroupCount; g++)
        if (c.randomByGroup[g])
            std::fprintf(out, "    %-12s %d\n", randomLocationName(randomLocationGroupTypes[g]),
                         c.randomByGroup[g]);
    std::fprintf(out, "  stairs: %d (incomplete %d)\n", c.stairs, c.incompleteStairs);
    std::fprintf(out, "  network closets: %d\n", c.closets);
    std::fprintf(out, "  lifts: %d\n", c.lifts);
}

// One line per row of the parameter page with its values: the rows of single values, then under a
// heading of the difficulty levels the per-level rows.
void printParameterRows(const Mission& m, bool perLevel, std::FILE* out) {
    for (const ParameterPageRow& row : parameterPageRows) {
        // A row counts as per-level when its first field has a levels table. Its other fields are
        // not looked at for this test.
        if ((parameterFields[row.first].levels != nullptr) != perLevel) continue;
        std::fprintf(out, "  %-30s", row.label);
        // A row covers count consecutive fields, and each field may yield several values (one per
        // level). So a per-level row prints one column per value under the level heading.
        for (int32_t i = row.first; i < row.first + row.count; i++)
            for (int32_t value : parameterValues(m.parameters, parameterFields[i]))
                std::fprintf(out, " %6d", value);
        std::fprintf(out, "\n");
    }
}

void printParameters(const Mission& m, std::FILE* out) {
    std::fprintf(out, "Parameters:\n");
    printParameterRows(m, false, out);
    // The blank label keeps the level names aligned with the 30-wide label column and the 6-wide
    // value columns of the rows below.
    std::fprintf(out, "  %-30s", "");
    for (const char* level : difficultyLevelNames) std::fprintf(out, " %6s", level);
    std::fprintf(out, "\n");
    printParameterRows(m, true, out);
}

} // namespace

int runInfo(const InfoOptions& options, std::FILE* out, std::FILE* err) {
    const std::string& path = options.mission;
    HeldMission held;
    const ToolMission& tool = held.tool;
    std::string error;
    if (!loadToolMission(path, &held.tool, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    std::fprintf(out, "Mission %s\n", path.c_str());
    printLayers(*tool.mission, out);
    printBlocks(tool, out);
    // Layers and blocks come from the map and are printed either way. Objects and parameters need
    // the .mis file, and missionOpened tells an unreadable file from a missing one.
    if (tool.load.missionRead) {
        printObjects(*tool.mission, out);
        printParameters(*tool.mission, out);
    } else {
        std::fprintf(out, "Objects and parameters: %s.mis %s\n", tool.name.c_str(),
                     tool.load.missionOpened ? "cannot be read" : "is missing");
    }
    return exitDone;
}
