// diff MISSION_A MISSION_B [--png FILE]: what changed, member by member, the cells of each layer
// gathered into rectangles, and optionally B's map with every changed cell framed.
#include "mission/parameter_fields.h"
#include "mission/record_fields.h"
#include "tools/mission_tool/cell_rectangles.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/data_files.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/map_picture.h"
#include "tools/mission_tool/mission_json.h"
#include "tools/mission_tool/mission_summary.h"
#include "tools/mission_tool/tool_files.h"

#include <map>

using Json = nlohmann::ordered_json;

namespace {

// State shared by every diff step: the stream for differences, the number of lines written, which
// decides the exit status, and the grid of changed cells that writeDiffPicture frames.
struct Differences {
    std::FILE* out;
    int64_t count = 0;
    int32_t columns = 0, rows = 0;
    std::vector<uint8_t> cells; // changed cells for the picture, columns x rows
};

// Writes one difference and counts it. Each difference line passes through here or adds to count
// itself, so a zero count means no line was written.
void line(Differences& d, const std::string& text) {
    d.count++;
    std::fprintf(d.out, "%s\n", text.c_str());
}

// Drops cells outside the columns x rows grid, so a record whose coordinates lie off the map marks
// nothing instead of writing out of range.
void markCell(Differences& d, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= d.columns || y >= d.rows) return;
    d.cells[size_t(y) * size_t(d.columns) + size_t(x)] = 1;
}

// Plain members compared one by one; arrays of five under levelValues by difficulty level.
void diffMembers(Differences& d, const std::string& path, const Json& a, const Json& b) {
    // Objects are walked through A's keys only, and a key that exists on just one side is not
    // reported.
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (b.contains(it.key())) diffMembers(d, path + "." + it.key(), *it, b[it.key()]);
        return;
    }
    // An array of exactly levelCount entries whose path contains parameterLevelValuesName is
    // reported entry by entry, named from difficultyLevelNames. Any other array is compared whole
    // below and printed on one line.
    if (a.is_array() && b.is_array() && a.size() == levelCount && b.size() == levelCount &&
        path.find(parameterLevelValuesName) != std::string::npos) {
        for (size_t k = 0; k < levelCount; k++)
            if (a[k] != b[k])
                line(d, path + "[" + difficultyLevelNames[k] + "]: " + jsonOnOneLine(a[k]) + " -> " +
                            jsonOnOneLine(b[k]));
        return;
    }
    if (a != b) line(d, path + ": " + jsonOnOneLine(a) + " -> " + jsonOnOneLine(b));
}

void diffLayerCells(Differences& d, int32_t index, const Layer& a, const Layer& b) {
    const LayerHeader& ha = a.header;
    const LayerHeader& hb = b.header;
    // The compared grid takes the larger of the two layers' sizes in each direction, with an
    // absent layer counted as 0 x 0. When neither layer is present, the grid is empty and nothing
    // is compared.
    const int32_t columns = layerPresent(ha) || layerPresent(hb)
                                ? std::max(layerPresent(ha) ? ha.xSize : 0, layerPresent(hb) ? hb.xSize : 0)
                                : 0;
    const int32_t rows = std::max(layerPresent(ha) ? ha.ySize : 0, layerPresent(hb) ? hb.ySize : 0);
    if (columns == 0 || rows == 0) return;
    // A cell that one layer lacks counts as changed: the layer grew or shrank there.
    auto cellOf = [](const Layer& layer, int32_t x, int32_t y) -> int32_t {
        const LayerHeader& h = layer.header;
        if (!layerPresent(h) || x >= h.xSize || y >= h.ySize) return -1;
        return layerCell(layer, x, y);
    };
    std::vector<uint8_t> changed(size_t(columns) * size_t(rows), 0);
    int64_t changedCount = 0;
    for (int32_t y = 0; y < rows; y++)
        for (int32_t x = 0; x < columns; x++)
            if (cellOf(a, x, y) != cellOf(b, x, y)) {
                changed[size_t(y) * size_t(columns) + size_t(x)] = 1;
                changedCount++;
                // The same cells go into the picture's grid; markCell drops any that fall outside
                // it.
                markCell(d, x, y);
            }
    if (!changedCount) return;
    // Example: a changed 3 x 2 area at (4, 7)-(6, 8) gives one rectangle and the line "6 cells in
    // 1 rectangle".
    std::vector<CellRectangle> rectangles = cellRectangles(changed, columns, rows);
    line(d, "map.layers[" + std::to_string(index) + "].cells (layer " + std::to_string(index + 1) +
                "): " + std::to_string(changedCount) + (changedCount == 1 ? " cell in " : " cells in ") +
                std::to_string(rectangles.size()) + (rectangles.size() == 1 ? " rectangle" : " rectangles"));
    for (const CellRectangle& r : rectangles) {
        // A rectangle that was one block and became one block says which.
        int32_t before = cellOf(a, r.left, r.top), after = cellOf(b, r.left, r.top);
        // Uniform means every cell of the rectangle held the top-left cell's value in A and in B;
        // -1, a missing cell, prints as none.
        bool uniform = true;
        for (int32_t y = r.top; uniform && y <= r.bottom; y++)
            for (int32_t x = r.left; uniform && x <= r.right; x++)
                uniform = cellOf(a, x, y) == before && cellOf(b, x, y) == after;
        std::string text = "  (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")";
        // A single cell prints as one coordinate pair; a larger rectangle prints as its top-left
        // and bottom-right corners, both inclusive.
        if (r.right != r.left || r.bottom != r.top)
            text += "-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
        if (uniform)
            text += ": " + (before < 0 ? std::string("none") : std::to_string(before)) + " -> " +
                    (after < 0 ? std::string("none") : std::to_string(after));
        else
            text += ": " + std::to_string((r.right - r.left + 1) * (r.bottom - r.top + 1)) +
                    " cells, mixed blocks";
        // Rectangle lines are counted too, so count is the number of lines written, not the number
        // of changes.
        d.count++;
        std::fprintf(d.out, "%s\n", text.c_str());
    }
}

// Compares the block file and reserved names, then each layer's header members with cells removed
// from the JSON. The cells are instead compared from the layers themselves and reported as
// rectangles.
void diffMap(Differences& d, const Mission& a, const Mission& b, const Json& ja, const Json& jb) {
    for (const char* name : {blockFileNameMember, reservedNameMember})
        diffMembers(d, std::string("map.") + name, ja[name], jb[name]);
    for (int32_t i = 0; i < layerCount; i++) {
        // These are copies, so erasing cells leaves ja and jb whole.
        Json la = ja["layers"][size_t(i)], lb = jb["layers"][size_t(i)];
        la.erase("cells");
        lb.erase("cells");
        diffMembers(d, "map.layers[" + std::to_string(i) + "]", la, lb);
        diffLayerCells(d, i, a.layers[i], b.layers[i]);
    }
}

void diffBlockInfo(Differences& d, const Json& a, const Json& b) {
    // A side whose block info file was not opened arrives as null; then only the file appearing or
    // disappearing is reported.
    if (a.is_null() || b.is_null()) {
        if (a != b)
            line(d, std::string("blockInfo: ") + (a.is_null() ? "no file -> a file" : "a file -> no file"));
        return;
    }
    std::vector<int32_t> changed;
    // Flags are compared only for the blocks both sides have; a change in length is reported on
    // its own line.
    const size_t common = std::min(a.size(), b.size());
    for (size_t n = 0; n < common; n++)
        if (a[n] != b[n]) changed.push_back(int32_t(n));
    if (!changed.empty()) line(d, "blockInfo: the flags of blocks " + numberRanges(changed) + " changed");
    // The block count printed is the entry count less one. Example: 257 entries against 301 print
    // "256 -> 300 blocks".
    if (a.size() != b.size())
        line(d, "blockInfo: " + std::to_string(a.size() - 1) + " -> " + std::to_string(b.size() - 1) +
                    " blocks");
}

void diffText(Differences& d, const std::string& path, const Json& a, const Json& b) {
    // Lines are compared up to the longer list, with a missing line counted as an empty string, so
    // an added line shows as a change from an empty string.
    const size_t lines = std::max(a.size(), b.size());
    for (size_t k = 0; k < lines; k++) {
        Json before = k < a.size() ? a[k] : Json(""), after = k < b.size() ? b[k] : Json("");
        if (before != after)
            line(d, path + "[" + std::to_string(k) + "]: " + jsonOnOneLine(before) + " -> " +
                        jsonOnOneLine(after));
    }
}

// The cells the records of each list stand on, for the picture: a record marks the cell of each pair
// of its fields named here, a lift each floor's, a random location its [x, y] pair.
using MarkRecord = void (*)(Differences& d, const Json& record);

// The cell of a record's two members named x and y.
void markMembers(Differences& d, const Json& record, const char* x, const char* y) {
    // Both members are read with get<int64_t>, which throws when they are not numbers.
    markCell(d, record[x].get<int64_t>(), record[y].get<int64_t>());
}

void markPair(Differences& d, const Json& pair) {
    markCell(d, pair[0].get<int64_t>(), pair[1].get<int64_t>());
}

void markExactActor(Differences& d, const Json& record) {
    markMembers(d, record, fieldOf(exactActorFields, &ExactActor::x).name,
                fieldOf(exactActorFields, &ExactActor::y).name);
}

void markStairs(Differences& d, const Json& record) {
    markMembers(d, record, fieldOf(stairsFields, &StairsRecord::startX).name,
                fieldOf(stairsFields, &StairsRecord::startY).name);
    markMembers(d, record, fieldOf(stairsFields, &StairsRecord::endX).name,
                fieldOf(stairsFields, &StairsRecord::endY).name);
}

void markCloset(Differences& d, const Json& record) {
    markMembers(d, record, fieldOf(closetFields, &NetworkCloset::x).name,
                fieldOf(closetFields, &NetworkCloset::y).name);
}

void markLift(Differences& d, const Json& record) {
    // A lift marks the cell of each [x, y] pair in its floor positions list, one pair per floor.
    for (const Json& pair : record[liftFloorPositionsField.name]) markPair(d, pair);
}

// Records as a multiset: the ones only in A are removed, the ones only in B added; the order of a
// list carries no meaning (a save packs it).
void diffRecords(Differences& d, const std::string& path, const Json& a, const Json& b,
                 MarkRecord markRecord) {
    // For each record written on one line, balance ends as B's count of it minus A's: negative
    // means copies found only in A, positive copies found only in B.
    std::map<std::string, int64_t> balance;
    std::map<std::string, const Json*> records;
    for (const Json& r : a) {
        balance[jsonOnOneLine(r)]--;
        records[jsonOnOneLine(r)] = &r;
    }
    for (const Json& r : b) {
        balance[jsonOnOneLine(r)]++;
        records[jsonOnOneLine(r)] = &r;
    }
    // The second pass walks A, then B, in their own order, reporting each surplus copy once and
    // stepping the balance toward zero. Example: A holds r twice and B once, so balance[r] is -1
    // and only A's first r is listed as removed.
    for (const Json* list : {&a, &b})
        for (const Json& r : *list) {
            const std::string key = jsonOnOneLine(r);
            int64_t& left = balance[key];
            if (list == &a && left < 0) {
                line(d, path + ": - " + key);
                markRecord(d, r);
                left++;
            } else if (list == &b && left > 0) {
                line(d, path + ": + " + key);
                markRecord(d, r);
                left--;
            }
        }
}

void diffMissionPart(Differences& d, const Json& a, const Json& b) {
    diffMembers(d, "mission.parameters", a["parameters"], b["parameters"]);
    for (const char* name : {briefingMember, victoryMember})
        diffText(d, std::string("mission.") + name, a[name], b[name]);
    const struct {
        const char* name;
        MarkRecord mark;
    } lists[] = {{stairsListName, markStairs},
                 {closetListName, markCloset},
                 {liftListName, markLift},
                 {exactActorListName, markExactActor}};
    for (const auto& list : lists)
        diffRecords(d, std::string("mission.") + list.name, a[list.name], b[list.name], list.mark);
    const Json& groupsA = a[randomLocationListName];
    const Json& groupsB = b[randomLocationListName];
    const char* const typeName = fieldOf(randomLocationFields, &RandomLocation::type).name;
    // Groups are paired by index and walked over A's groups, so B must have a group at each of
    // those indices; each pair's cells are diffed as [x, y] pairs under the name of A's group
    // type.
    for (size_t g = 0; g < groupsA.size(); g++) {
        const int32_t type = groupsA[g][typeName].get<int32_t>();
        diffRecords(d,
                    std::string("mission.") + randomLocationListName + " (" + randomLocationName(type) + ")",
                    groupsA[g][randomLocationCellsName], groupsB[g][randomLocationCellsName], markPair);
    }
}

// False, after a complaint on err, when B's block set did not load, the palette cannot be read, or
// the picture cannot be written.
bool writeDiffPicture(const ToolMission& b, Differences& d, const std::string& png, const std::string& data,
                      std::FILE* err) {
    // B's block set, loaded last, is the one in force; the picture is B's map, layers 1 and 2.
    PngColours colours;
    std::string error;
    const std::string folder = dataFolderFor(b.base, data);
    if (!b.load.blockSetLoaded) {
        complain(err, "%s: no picture", blockSetTrouble(b).c_str());
        return false;
    }
    if (!readGameColours(palettePath(folder).c_str(), colours, &error)) {
        complain(err, "%s", error.c_str());
        return false;
    }
    // With the editor's banks at hand the objects are drawn too, so a moved actor shows where it went.
    HeldSpriteBanks banks;
    MapPictureOptions options;
    // Objects are drawn only when every one of the editor's sprite banks loads; otherwise the
    // picture shows the layers alone.
    if (loadEditorSpriteBanks(spriteBankFolder(folder).c_str()) == editorSpriteBankCount)
        options.overlays = overlayActors | overlayRandom | overlayStairs | overlayClosets | overlayLifts;
    MarkedCells marks;
    marks.columns = d.columns;
    marks.rows = d.rows;
    marks.marked = d.cells;
    // Changed cells are framed in the palette colour nearest to red 255, green 0, blue 255.
    marks.colour = nearestColour(colours, 255, 0, 255);
    const bool written = writeMapPicture(*b.mission, options, colours, &marks, png, err, &error);
    if (!written) complain(err, "%s", error.c_str());
    return written;
}

} // namespace

int runDiff(const DiffOptions& options, std::FILE* out, std::FILE* err) {
    const std::string &png = options.png, &data = options.data;
    HeldMission heldA, heldB;
    const ToolMission &a = heldA.tool, &b = heldB.tool;
    std::string error;
    // Loading stops at the first mission that fails, so when A fails, B is not loaded and only A's
    // error is said.
    if (!loadToolMission(options.a, &heldA.tool, &error) ||
        !loadToolMission(options.b, &heldB.tool, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    // Before any comparing, the picture's path is checked against every file read: both missions'
    // inputs, then the palette and banks of B's data folder.
    if (!png.empty()) {
        std::vector<std::string> inputs = missionInputs(a);
        for (const std::string& input : missionInputs(b)) inputs.push_back(input);
        for (const std::string& input : drawingInputs(dataFolderFor(b.base, data))) inputs.push_back(input);
        if (!outputsMayBeWritten({png}, inputs, err)) return exitFailed;
    }
    // Both missions are turned into JSON with the same parts value, so their members line up for
    // comparison.
    const MissionJsonParts all;
    const Json ja = missionJsonValue(*a.mission, all), jb = missionJsonValue(*b.mission, all);
    Differences d;
    d.out = out;
    // The picture's grid is layerSide cells on each side, whatever the layers' own sizes.
    d.columns = layerSide;
    d.rows = layerSide;
    d.cells.assign(size_t(layerSide) * layerSide, 0);
    diffMap(d, *a.mission, *b.mission, ja["map"], jb["map"]);
    // A block info file that was not opened is passed as null, not as whatever the JSON holds for
    // it.
    diffBlockInfo(d, a.load.blockInfo.opened ? ja["blockInfo"] : Json(),
                  b.load.blockInfo.opened ? jb["blockInfo"] : Json());
    // The mission parts are compared only when both sides read a mission file; when only one did,
    // just that is reported.
    if (a.load.missionRead != b.load.missionRead)
        line(d, std::string("mission: ") + (a.load.missionRead ? "a file -> no file" : "no file -> a file"));
    else if (a.load.missionRead)
        diffMissionPart(d, ja["mission"], jb["mission"]);
    // The message comes before the picture, and a picture is still written when nothing changed.
    if (d.count == 0) std::fprintf(out, "the missions are the same\n");
    if (!png.empty() && !writeDiffPicture(b, d, png, data, err)) return exitFailed;
    // Any difference line gives exitFailed; exitDone only when no line was written.
    return d.count ? exitFailed : exitDone;
}
