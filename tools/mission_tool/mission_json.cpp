/*
 * Converts a mission (map layers, block-info table and mission records) to a JSON text and back.
 * Writing builds an ordered JSON value with missionJsonValue and hands it to layOut, which keeps
 * plain values, rows of them and short records on one line and puts everything else one member a
 * line. Reading parses the text, checks the top-level members and the format tag, then reads each
 * part that is present through the JsonReader helpers, which refuse anything unexpected and keep
 * the first problem with its JSON path. Bytes travel as text with each byte one code point, so any
 * byte survives the round trip. largestMissionDump measures the longest text the writer can
 * produce, and missionJsonSizeLimit doubles it.
 */
#include "tools/mission_tool/mission_json.h"

#include "mission/block_info_file.h"
#include "mission/mission_file.h"
#include "mission/parameter_fields.h"
#include "mission/record_fields.h"
#include "tools/mission_tool/tool_mission.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

// The format tag that missionJsonValue writes under "format"; missionFromJson refuses any text
// whose tag is not exactly this string.
constexpr const char* formatName = "qarn-mission 1";
// Only records and other containers are held to this width; a flat array stays on one line at any
// length, so it is never checked against this.
constexpr size_t inlineWidth = 120; // objects and arrays of plain values up to this width stay on one line
// The table entry for RandomLocation::type; its name is the member that holds each random-location
// group's type, both when writing and when reading.
constexpr const IntegerField<RandomLocation>& randomLocationTypeField =
    fieldOf(randomLocationFields, &RandomLocation::type);

// ---- Bytes as text: each byte one code point (0x80..0xFF as U+0080..U+00FF), so any byte survives ----

std::string bytesAsText(const char* bytes, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; i++) {
        uint8_t b = uint8_t(bytes[i]);
        // ASCII bytes, NUL and control bytes included, pass as themselves; the JSON dump escapes
        // the control bytes.
        if (b < 0x80) {
            text.push_back(char(b));
        } else {
            // Two-byte UTF-8 for U+0080..U+00FF: the lead byte carries the top two bits and the
            // continuation byte the low six, so byte 0xE9 becomes 0xC3 0xA9.
            text.push_back(char(0xC0 | (b >> 6)));
            text.push_back(char(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

// The bytes of a text written by bytesAsText; false for a code point above U+00FF.
bool textAsBytes(const std::string& text, std::string* bytes) {
    // Cleared first, so on false the output holds only the bytes decoded before the refused
    // character.
    bytes->clear();
    for (size_t i = 0; i < text.size(); i++) {
        uint8_t b = uint8_t(text[i]);
        if (b < 0x80) {
            bytes->push_back(char(b));
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size() && (uint8_t(text[i + 1]) & 0xC0) == 0x80) {
            // Reverses bytesAsText: the lead's low two bits become the top bits, so 0xC3 0xA9
            // gives (3 << 6) | 0x29 = 0xE9.
            bytes->push_back(char(((b & 0x03) << 6) | (uint8_t(text[i + 1]) & 0x3F)));
            i++;
        } else {
            return false;
        }
    }
    return true;
}

// A NUL-padded name field: its text when every byte after the first NUL is 0, else all its bytes.
Json nameJson(const char* field, size_t size) {
    // The length up to the first NUL, or size when the field has none.
    size_t length = strnlen(field, size);
    bool padded = true;
    // Any nonzero byte after the first NUL marks the field as not cleanly padded.
    for (size_t i = length; i < size; i++) padded = padded && field[i] == 0;
    // A string only when the field holds a NUL and only zeros after it; otherwise all size bytes
    // are listed as numbers, which readName's array branch takes back exactly. For size 4, "AB"
    // with two NULs gives "AB", while A, B, NUL, C gives [65, 66, 0, 67].
    if (padded && length < size) return bytesAsText(field, length);
    Json bytes = Json::array();
    for (size_t i = 0; i < size; i++) bytes.push_back(uint8_t(field[i]));
    return bytes;
}

// ---- Layout --------------------------------------------------------------------------------

bool plain(const Json& j) {
    // Null, booleans, numbers and strings; arrays and objects are not plain.
    return j.is_primitive();
}

// A plain value or an array whose elements are all plain; an empty array counts, an object never
// does.
bool flat(const Json& j) {
    if (plain(j)) return true;
    if (!j.is_array()) return false;
    for (const Json& e : j)
        if (!plain(e)) return false;
    return true;
}

std::string scalarText(const Json& j) {
    return j.dump(-1, ' ', true);
}

// Builds the one-line form recursively with ", " between elements and ": " after keys, which the
// library's compact dump does not put in.
std::string inlineText(const Json& j) {
    if (plain(j)) return scalarText(j);
    std::string text = j.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) text += ", ";
        first = false;
        // The key goes through dump too, so it is quoted and escaped like any string value.
        if (j.is_object()) text += Json(it.key()).dump(-1, ' ', true) + ": ";
        text += inlineText(*it);
    }
    return text + (j.is_array() ? "]" : "}");
}

// One line for plain values, arrays of them and small records of them; the rest one member a line.
bool fitsOnALine(const Json& j) {
    // A flat array stays on one line at any width, so a layer row of layerSide cells is one line
    // however long.
    if (flat(j) && j.is_array()) return true; // a row of cells, however long
    if (plain(j)) return true;
    // A container holding any element that is not flat is laid out one member a line; one whose
    // elements are all flat (an array of [x, y] pairs, a record of numbers) goes on one line only
    // if its inline text fits inlineWidth.
    for (const Json& e : j)
        if (!flat(e)) return false;
    return inlineText(j).size() <= inlineWidth;
}

// Appends j to out at nesting level depth: members are indented by (depth + 1) * 2 spaces and the
// closing bracket by depth * 2, so at depth 0 members get two spaces and the bracket none.
void layOut(const Json& j, int32_t depth, std::string& out) {
    if (fitsOnALine(j)) {
        out += inlineText(j);
        return;
    }
    const std::string indent(size_t(depth + 1) * 2, ' ');
    out += j.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += indent;
        if (j.is_object()) out += Json(it.key()).dump(-1, ' ', true) + ": ";
        // Each member is laid out one level deeper, so it chooses for itself between one line and
        // one member a line.
        layOut(*it, depth + 1, out);
    }
    out += "\n" + std::string(size_t(depth) * 2, ' ') + (j.is_array() ? "]" : "}");
}

// ---- Mission to JSON -----------------------------------------------------------------------

Json layerJson(const Layer& layer) {
    // Writes each header field from the table under its name, then "cells" as ySize rows of xSize
    // values.
    const LayerHeader& h = layer.header;
    Json j;
    for (const LayerHeaderField& f : layerHeaderFields) j[f.name] = f.value(h);
    Json rows = Json::array();
    // Cells are written only when both sizes are positive and within layerSide; otherwise "cells"
    // is an empty array, which readLayer also expects when a size is not positive. Cells are
    // row-major: with xSize 3, cell (2, 1) is at index 1 * 3 + 2 = 5.
    if (h.xSize > 0 && h.ySize > 0 && h.xSize <= layerSide && h.ySize <= layerSide)
        for (int32_t y = 0; y < h.ySize; y++) {
            Json row = Json::array();
            for (int32_t x = 0; x < h.xSize; x++)
                row.push_back(layer.cells[size_t(y) * size_t(h.xSize) + size_t(x)]);
            rows.push_back(std::move(row));
        }
    j["cells"] = std::move(rows);
    return j;
}

// The text is textLinesWritten slots of lineSlotBytes each; empty slots after the last nonempty
// one are dropped, empty ones before it kept, so slots "a", "", "b", "" give ["a", "", "b"].
Json textJson(const char* text) {
    Json lines = Json::array();
    int32_t used = 0;
    for (int32_t line = 0; line < textLinesWritten; line++)
        if (text[line * lineSlotBytes]) used = line + 1;
    for (int32_t line = 0; line < used; line++) {
        const char* slot = text + line * lineSlotBytes;
        // A line is cut at textLineLimit bytes even when its slot holds no NUL before that.
        std::string bytes(slot, strnlen(slot, textLineLimit));
        // readText refuses a line starting with "$", so replacing it here lets every written text
        // be read back.
        if (!bytes.empty() && bytes[0] == '$') bytes[0] = textLineDollarReplacement; // as a save writes it
        lines.push_back(bytesAsText(bytes.data(), bytes.size()));
    }
    return lines;
}

// The integer fields of a record, one member each, in table order.
template <typename Record, size_t count>
Json fieldsJson(const Record& record, const IntegerField<Record> (&fields)[count]) {
    Json j;
    // Reads each field through its member pointer and stores it under the table's name;
    // ordered_json keeps the table order.
    for (const IntegerField<Record>& field : fields) j[field.name] = record.*field.member;
    return j;
}

// The single values in file order, then the per-level rows, in file order too; the attack
// probabilities as the editor holds them (0..64).
Json parametersJson(const MissionParameters& p) {
    Json parameters, levels;
    for (const ParameterField* field : parameterFieldsInFileOrder) {
        // The span covers the field's storage in the parameters: a single-valued field uses only
        // element 0, a per-level field one value per level.
        const std::span<const int32_t> values = parameterValues(p, *field);
        if (!field->levels) {
            parameters[field->jsonName] = values[0];
            continue;
        }
        Json row = Json::array();
        for (int32_t v : values) row.push_back(v);
        levels[field->jsonName] = std::move(row);
    }
    // The per-level rows sit in one nested object, after all the single values.
    parameters[parameterLevelValuesName] = std::move(levels);
    return parameters;
}

// Each record list keeps only the records its in-use test accepts, so unused slots are not written
// and a list can be shorter than its capacity.
Json missionPartJson(const Mission& m) {
    Json j;
    j["parameters"] = parametersJson(m.parameters);
    j[briefingMember] = textJson(m.texts.briefing);
    j[victoryMember] = textJson(m.texts.victory);

    Json stairs = Json::array();
    for (const StairsRecord& s : m.stairs)
        if (stairsInUse(s)) stairs.push_back(fieldsJson(s, stairsFields));
    j[stairsListName] = std::move(stairs);

    Json closets = Json::array();
    for (const NetworkCloset& c : m.closets) {
        if (!closetInUse(c)) continue;
        Json closet = fieldsJson(c, closetFields);
        const char* name = c.*closetNameField.member;
        // The closet name is taken up to its first NUL, at most closetNameLimit bytes, and written
        // as text.
        closet[closetNameField.name] = bytesAsText(name, strnlen(name, closetNameLimit));
        Json equipment = Json::array();
        for (int32_t e : c.*closetEquipmentField.member) equipment.push_back(e);
        closet[closetEquipmentField.name] = std::move(equipment);
        closets.push_back(std::move(closet));
    }
    j[closetListName] = std::move(closets);

    Json lifts = Json::array();
    for (const Lift& l : m.lifts) {
        if (!liftInUse(l)) continue;
        // The count is the count of positions, as a save writes it.
        Lift written = l;
        // Clamping keeps the loop below within liftFloorSlots positions: a count above
        // liftFloorSlots is written as liftFloorSlots, with that many positions.
        written.floorCount = l.floorCount > liftFloorSlots ? liftFloorSlots : l.floorCount;
        Json lift = fieldsJson(written, liftFields);
        Json positions = Json::array();
        for (int32_t k = 0; k < written.floorCount; k++)
            positions.push_back(
                {(l.*liftFloorPositionsField.member)[k].x, (l.*liftFloorPositionsField.member)[k].y});
        lift[liftFloorPositionsField.name] = std::move(positions);
        lifts.push_back(std::move(lift));
    }
    j[liftListName] = std::move(lifts);

    Json actors = Json::array();
    for (const ExactActor& a : m.exactActors)
        if (exactActorInUse(a)) actors.push_back(fieldsJson(a, exactActorFields));
    j[exactActorListName] = std::move(actors);

    // Grouped as the file groups them; a location at (0, 0) or of a type without a group is not saved.
    Json groups = Json::array();
    // One group for each entry of randomLocationGroupTypes, in table order and written even when
    // empty, because readRandomLocations requires exactly randomLocationGroupCount groups in that
    // order.
    for (ActorType type : randomLocationGroupTypes) {
        Json cells = Json::array();
        for (const RandomLocation& r : m.randomLocations)
            if (r.type == type && !(r.x == 0 && r.y == 0)) cells.push_back({r.x, r.y});
        Json group;
        group[randomLocationTypeField.name] = type;
        group[randomLocationCellsName] = std::move(cells);
        groups.push_back(std::move(group));
    }
    j[randomLocationListName] = std::move(groups);
    return j;
}

// ---- JSON to mission -----------------------------------------------------------------------

// Reading checks every member before it takes it, so no access throws; the first problem is kept.
struct JsonReader {
    // The first problem as "path: problem"; empty while reading has gone well.
    std::string error;
};

// Returns false so that callers can return fail(...) directly; a later problem never replaces the
// first message.
bool fail(JsonReader& r, const std::string& path, const std::string& problem) {
    if (r.error.empty()) r.error = path + ": " + problem;
    return false;
}

// An object with exactly the members named (in any order).
bool expectObject(JsonReader& r, const Json& j, const std::string& path,
                  const std::vector<const char*>& members) {
    // Checks that j is an object, that each named member is there, then that no other member is; a
    // missing member is reported before an unknown one.
    if (!j.is_object()) return fail(r, path, "expected an object");
    for (const char* name : members)
        if (!j.contains(name)) return fail(r, path, std::string("the member \"") + name + "\" is missing");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* name : members) known = known || it.key() == name;
        if (!known) return fail(r, path, "unknown member \"" + it.key() + "\"");
    }
    return true;
}

// Non-negative integers are parsed as unsigned, so they are compared as uint64_t against high and
// a value above INT64_MAX is refused instead of being converted to a negative number. Floating
// values such as 1.0 are refused as not integers.
bool integerIn(JsonReader& r, const Json& j, const std::string& path, int64_t low, int64_t high,
               int64_t* value) {
    if (!j.is_number_integer()) return fail(r, path, "expected an integer");
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > uint64_t(high))
            return fail(r, path,
                        std::to_string(u) + " is outside " + std::to_string(low) + ".." +
                            std::to_string(high));
        *value = int64_t(u);
        return true;
    }
    int64_t v = j.get<int64_t>();
    if (v < low || v > high)
        return fail(r, path,
                    std::to_string(v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    *value = v;
    return true;
}

// With the default range every int32_t value is taken and a larger magnitude refused; callers with
// a narrower range pass low and high.
bool int32Member(JsonReader& r, const Json& j, const std::string& path, int32_t* out, int64_t low = INT32_MIN,
                 int64_t high = INT32_MAX) {
    int64_t v;
    if (!integerIn(r, j, path, low, high, &v)) return false;
    *out = int32_t(v);
    return true;
}

// The size must lie in low..high inclusive; with low and high both 16 and 15 entries the message
// reads "expected 16 entries, found 15".
bool arrayOf(JsonReader& r, const Json& j, const std::string& path, size_t low, size_t high) {
    if (!j.is_array()) return fail(r, path, "expected an array");
    if (j.size() < low || j.size() > high) {
        std::string expected =
            low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
        return fail(r, path, "expected " + expected + " entries, found " + std::to_string(j.size()));
    }
    return true;
}

// Checks in order: a string, every character at most U+00FF, no NUL, at most limit bytes; a
// character counts as one byte here. A NUL is refused because the fields it fills end at their
// first NUL.
bool stringMember(JsonReader& r, const Json& j, const std::string& path, size_t limit, std::string* bytes) {
    if (!j.is_string()) return fail(r, path, "expected a string");
    if (!textAsBytes(j.get_ref<const std::string&>(), bytes))
        return fail(r, path, "holds a character above U+00FF (each character stands for one byte)");
    if (bytes->find('\0') != std::string::npos) return fail(r, path, "holds a NUL character");
    if (bytes->size() > limit)
        return fail(r, path,
                    "has " + std::to_string(bytes->size()) + " characters, at most " + std::to_string(limit) +
                        " fit");
    return true;
}

// The field is zeroed first; it then takes either exactly nameBytes byte values (the form nameJson
// writes for a field that is not cleanly padded) or a string of at most nameBytes - 1 bytes, which
// leaves a NUL and so is written back as a string.
bool readName(JsonReader& r, const Json& j, const std::string& path, char* field) {
    std::memset(field, 0, nameBytes);
    if (j.is_array()) {
        if (!arrayOf(r, j, path, nameBytes, nameBytes)) return false;
        for (int32_t i = 0; i < nameBytes; i++) {
            int64_t b;
            if (!integerIn(r, j[size_t(i)], path + "[" + std::to_string(i) + "]", 0, 255, &b)) return false;
            field[i] = char(b);
        }
        return true;
    }
    std::string bytes;
    if (!stringMember(r, j, path, nameBytes - 1, &bytes)) return false;
    std::memcpy(field, bytes.data(), bytes.size());
    return true;
}

// The header is read into a local and stored only after all cells are read, while cells are
// written into the layer as they come.
bool readLayer(JsonReader& r, const Json& j, const std::string& path, Layer& layer) {
    std::vector<const char*> members;
    for (const LayerHeaderField& f : layerHeaderFields) members.push_back(f.name);
    members.push_back("cells");
    if (!expectObject(r, j, path, members)) return false;
    LayerHeader h = {};
    for (const LayerHeaderField& f : layerHeaderFields) {
        int32_t value;
        // Each header field is refused outside the table's minimum..maximum before the sizes are
        // used to count rows and columns.
        if (!int32Member(r, j[f.name], path + "." + f.name, &value, f.minimum, f.maximum)) return false;
        f.store(h, value);
    }
    // With either size zero or below, "cells" must be an empty array, as layerJson writes it.
    const bool cellsStored = h.xSize > 0 && h.ySize > 0;
    const size_t rows = cellsStored ? size_t(h.ySize) : 0;
    const Json& cells = j["cells"];
    if (!arrayOf(r, cells, path + ".cells", rows, rows)) return false;
    for (size_t y = 0; y < rows; y++) {
        const std::string rowPath = path + ".cells[" + std::to_string(y) + "]";
        const Json& row = cells[y];
        if (!arrayOf(r, row, rowPath, size_t(h.xSize), size_t(h.xSize))) return false;
        for (size_t x = 0; x < size_t(h.xSize); x++) {
            const Json& cell = row[x];
            // The common case first, without building the member's name; anything else (say -0) the
            // general check takes or refuses by name.
            int64_t number;
            if (cell.is_number_unsigned() && cell.get<uint64_t>() <= 65535)
                number = int64_t(cell.get<uint64_t>());
            else if (!integerIn(r, cell, rowPath + "[" + std::to_string(x) + "]", 0, 65535, &number))
                return false;
            // Same row-major index as layerJson: row y starts at y * xSize.
            layer.cells[y * size_t(h.xSize) + x] = uint16_t(number);
        }
    }
    layer.header = h;
    return true;
}

bool readMapPart(JsonReader& r, const Json& j, Mission& m) {
    // The map holds exactly the two names and "layers", and "layers" holds exactly layerCount
    // layers, read in order into m.layers.
    if (!expectObject(r, j, "map", {blockFileNameMember, reservedNameMember, "layers"})) return false;
    if (!readName(r, j[blockFileNameMember], std::string("map.") + blockFileNameMember,
                  m.mapHeaderNames.blockFileName) ||
        !readName(r, j[reservedNameMember], std::string("map.") + reservedNameMember,
                  m.mapHeaderNames.reservedName))
        return false;
    if (!arrayOf(r, j["layers"], "map.layers", layerCount, layerCount)) return false;
    for (int32_t i = 0; i < layerCount; i++)
        if (!readLayer(r, j["layers"][size_t(i)], "map.layers[" + std::to_string(i) + "]", m.layers[i]))
            return false;
    return true;
}

bool readBlockInfoPart(JsonReader& r, const Json& j, Mission& m) {
    // Entries for block numbers 0..blockCount: the count is the entries less one.
    if (!arrayOf(r, j, "blockInfo", 1, size_t(65536))) return false;
    const size_t entries = j.size();
    // The old table is freed before the new one is allocated; on allocation failure m.blockInfo is
    // null and the read fails.
    std::free(m.blockInfo);
    m.blockInfo = static_cast<BlockInfo*>(std::calloc(entries, sizeof(BlockInfo)));
    if (!m.blockInfo) return fail(r, "blockInfo", "no memory for the table");
    // blockCount is set before the entries are read, so on a later failure the table keeps its
    // full size with zeros after the entries already stored.
    m.blockCount = int32_t(entries - 1);
    for (size_t i = 0; i < entries; i++) {
        const std::string path = "blockInfo[" + std::to_string(i) + "]";
        if (!arrayOf(r, j[i], path, 16, 16)) return false;
        for (size_t q = 0; q < 16; q++) {
            int64_t flags;
            if (!integerIn(r, j[i][q], path + "[" + std::to_string(q) + "]", 0, 255, &flags)) return false;
            m.blockInfo[i].quarter[q] = uint8_t(flags);
        }
    }
    return true;
}

bool readText(JsonReader& r, const Json& j, const std::string& path, char* text) {
    // The whole text is zeroed first, so slots past the last line given stay empty and textJson
    // drops them when writing.
    std::memset(text, 0, textBytes);
    // Up to textLinesWritten lines, each placed at the start of its own slot.
    if (!arrayOf(r, j, path, 0, textLinesWritten)) return false;
    for (size_t line = 0; line < j.size(); line++) {
        const std::string linePath = path + "[" + std::to_string(line) + "]";
        std::string bytes;
        if (!stringMember(r, j[line], linePath, textLineLimit, &bytes)) return false;
        if (!bytes.empty() && bytes[0] == '$')
            return fail(r, linePath, "a line cannot start with \"$\", which ends a text");
        std::memcpy(text + line * lineSlotBytes, bytes.data(), bytes.size());
    }
    return true;
}

bool readParameters(JsonReader& r, const Json& j, MissionParameters& p) {
    // The member list is built once: the single-valued names in file order, then the name of the
    // levels object.
    static const std::vector<const char*> members = [] {
        std::vector<const char*> names;
        for (const ParameterField* field : parameterFieldsInFileOrder)
            if (!field->levels) names.push_back(field->jsonName);
        names.push_back(parameterLevelValuesName);
        return names;
    }();
    const std::string path = "mission.parameters";
    if (!expectObject(r, j, path, members)) return false;
    // Single values are read straight into element 0 of the field's storage, with any 32-bit value
    // taken.
    for (const ParameterField* field : parameterFieldsInFileOrder)
        if (!field->levels &&
            !int32Member(r, j[field->jsonName], path + "." + field->jsonName, &parameterValues(p, *field)[0]))
            return false;
    const std::string levelsPath = path + "." + parameterLevelValuesName;
    const Json& levels = j[parameterLevelValuesName];
    if (!levels.is_object()) return fail(r, levelsPath, "expected an object");
    // Unknown names in the levels object are looked for only when its member count differs from
    // levelValueRows; either way each per-level field is still required by the loop below.
    if (levels.size() != size_t(levelValueRows) && r.error.empty()) {
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            bool known = false;
            for (const ParameterField& field : parameterFields)
                known = known || (field.levels && it.key() == field.jsonName);
            if (!known) return fail(r, levelsPath, "unknown member \"" + it.key() + "\"");
        }
    }
    for (const ParameterField* field : parameterFieldsInFileOrder) {
        if (!field->levels) continue;
        const std::string rowPath = levelsPath + "." + field->jsonName;
        if (!levels.contains(field->jsonName)) return fail(r, rowPath, "the member is missing");
        const Json& values = levels[field->jsonName];
        // Each per-level row must hold exactly levelCount values, each read into the field's
        // storage in order.
        if (!arrayOf(r, values, rowPath, levelCount, levelCount)) return false;
        const std::span<int32_t> row = parameterValues(p, *field);
        for (size_t k = 0; k < row.size(); k++)
            if (!int32Member(r, values[k], rowPath + "[" + std::to_string(k) + "]", &row[k])) return false;
    }
    return true;
}

bool readPair(JsonReader& r, const Json& j, const std::string& path, int32_t* x, int32_t* y) {
    // Exactly two int32 values, x then y; && stops at the first that fails.
    return arrayOf(r, j, path, 2, 2) && int32Member(r, j[0], path + "[0]", x) &&
           int32Member(r, j[1], path + "[1]", y);
}

// The names of a record's integer fields, then the others given.
template <typename Record, size_t count>
std::vector<const char*> memberNames(const IntegerField<Record> (&fields)[count],
                                     std::initializer_list<const char*> others = {}) {
    // Callers keep the result in a static, so each list's names are built once.
    std::vector<const char*> names;
    for (const IntegerField<Record>& field : fields) names.push_back(field.name);
    names.insert(names.end(), others);
    return names;
}

// The integer fields of a record, in table order; a field whose range the mission keeps is refused
// outside it, any other takes any 32-bit value.
template <typename Record, size_t count>
bool readFields(JsonReader& r, const Json& j, const std::string& path, Record& out,
                const IntegerField<Record> (&fields)[count]) {
    // field.kept picks between the table's range and the full 32-bit range.
    for (const IntegerField<Record>& field : fields)
        if (!int32Member(r, j[field.name], path + "." + field.name, &(out.*field.member),
                         field.kept ? field.minimum : INT32_MIN, field.kept ? field.maximum : INT32_MAX))
            return false;
    return true;
}

bool readStairs(JsonReader& r, const Json& stairs, Mission& m) {
    static const std::vector<const char*> members = memberNames(stairsFields);
    const std::string listPath = std::string("mission.") + stairsListName;
    // Records fill slots 0, 1, … in order; slots past the list stay as readMissionPart zeroed
    // them.
    if (!arrayOf(r, stairs, listPath, 0, stairsCapacity)) return false;
    for (size_t i = 0; i < stairs.size(); i++) {
        const std::string path = listPath + "[" + std::to_string(i) + "]";
        StairsRecord& out = m.stairs[i];
        if (!expectObject(r, stairs[i], path, members) || !readFields(r, stairs[i], path, out, stairsFields))
            return false;
        // A record that fails stairsInUse would end the list early, so it is refused instead of
        // being stored silently.
        if (!stairsInUse(out))
            return fail(r, path,
                        std::string(fieldOf(stairsFields, &StairsRecord::startX).name) + " and " +
                            fieldOf(stairsFields, &StairsRecord::startY).name +
                            " must both be nonzero (a zero ends the list)");
    }
    return true;
}

bool readClosets(JsonReader& r, const Json& closets, Mission& m) {
    static const std::vector<const char*> members =
        memberNames(closetFields, {closetNameField.name, closetEquipmentField.name});
    const std::string listPath = std::string("mission.") + closetListName;
    if (!arrayOf(r, closets, listPath, 0, closetCapacity)) return false;
    for (size_t i = 0; i < closets.size(); i++) {
        const std::string path = listPath + "[" + std::to_string(i) + "]";
        const std::string namePath = path + "." + closetNameField.name;
        const std::string equipmentPath = path + "." + closetEquipmentField.name;
        const Json& c = closets[i];
        NetworkCloset& out = m.closets[i];
        std::string name;
        // All integer fields, the name (at most closetNameLimit bytes) and exactly
        // closetEquipmentSlots equipment values are required; the checks run in that order and the
        // first failure stops the record.
        if (!expectObject(r, c, path, members) || !readFields(r, c, path, out, closetFields) ||
            !stringMember(r, c[closetNameField.name], namePath, closetNameLimit, &name) ||
            !arrayOf(r, c[closetEquipmentField.name], equipmentPath, closetEquipmentSlots,
                     closetEquipmentSlots))
            return false;
        // The copy writes no terminator; the NUL after the name comes from the record that
        // readMissionPart zeroed.
        std::memcpy(out.*closetNameField.member, name.data(), name.size());
        int32_t(&equipment)[closetEquipmentSlots] = out.*closetEquipmentField.member;
        for (int32_t k = 0; k < closetEquipmentSlots; k++)
            if (!int32Member(r, c[closetEquipmentField.name][size_t(k)],
                             equipmentPath + "[" + std::to_string(k) + "]", &equipment[k]))
                return false;
        if (!closetInUse(out))
            return fail(r, path,
                        std::string(fieldOf(closetFields, &NetworkCloset::x).name) + " and " +
                            fieldOf(closetFields, &NetworkCloset::y).name +
                            " must both be nonzero (zeros end the list)");
    }
    return true;
}

bool readLifts(JsonReader& r, const Json& lifts, Mission& m) {
    static const std::vector<const char*> members = memberNames(liftFields, {liftFloorPositionsField.name});
    const std::string listPath = std::string("mission.") + liftListName;
    if (!arrayOf(r, lifts, listPath, 0, liftCapacity)) return false;
    for (size_t i = 0; i < lifts.size(); i++) {
        const std::string path = listPath + "[" + std::to_string(i) + "]";
        const Json& l = lifts[i];
        Lift& out = m.lifts[i];
        if (!expectObject(r, l, path, members) || !readFields(r, l, path, out, liftFields)) return false;
        // A lift's floors must fit the liftFloorSlots positions counting from firstFloor, so
        // firstFloor + floorCount may not exceed liftFloorSlots.
        if (out.floorCount + out.firstFloor > liftFloorSlots)
            return fail(r, path,
                        std::string(fieldOf(liftFields, &Lift::floorCount).name) + " + " +
                            fieldOf(liftFields, &Lift::firstFloor).name + " is " +
                            std::to_string(out.floorCount + out.firstFloor) + ", above " +
                            std::to_string(liftFloorSlots) + ": floors are numbered 0.." +
                            std::to_string(liftFloorSlots - 1));
        const std::string positionsPath = path + "." + liftFloorPositionsField.name;
        const Json& positions = l[liftFloorPositionsField.name];
        // Exactly floorCount positions, the count missionPartJson writes.
        if (!arrayOf(r, positions, positionsPath, size_t(out.floorCount), size_t(out.floorCount)))
            return false;
        LiftFloorPosition(&floors)[liftFloorSlots] = out.*liftFloorPositionsField.member;
        for (int32_t k = 0; k < out.floorCount; k++)
            if (!readPair(r, positions[size_t(k)], positionsPath + "[" + std::to_string(k) + "]",
                          &floors[k].x, &floors[k].y))
                return false;
    }
    return true;
}

bool readExactActors(JsonReader& r, const Json& actors, Mission& m) {
    static const std::vector<const char*> members = memberNames(exactActorFields);
    const std::string listPath = std::string("mission.") + exactActorListName;
    if (!arrayOf(r, actors, listPath, 0, exactActorCapacity)) return false;
    for (size_t i = 0; i < actors.size(); i++) {
        const std::string path = listPath + "[" + std::to_string(i) + "]";
        ExactActor& out = m.exactActors[i];
        if (!expectObject(r, actors[i], path, members) ||
            !readFields(r, actors[i], path, out, exactActorFields))
            return false;
        // Type 0 would end the list, so a record of that type is refused.
        if (out.type == 0)
            return fail(r, path + "." + fieldOf(exactActorFields, &ExactActor::type).name,
                        "type 0 ends the list");
    }
    return true;
}

// One running slot index for all twelve groups, as a read of the file fills them.
bool readRandomLocations(JsonReader& r, const Json& groups, Mission& m) {
    const char* const typeName = randomLocationTypeField.name;
    const std::string listPath = std::string("mission.") + randomLocationListName;
    // Exactly randomLocationGroupCount groups, one for each type in randomLocationGroupTypes and
    // in that order.
    if (!arrayOf(r, groups, listPath, randomLocationGroupCount, randomLocationGroupCount)) return false;
    int32_t slot = 0;
    for (int32_t g = 0; g < randomLocationGroupCount; g++) {
        const std::string path = listPath + "[" + std::to_string(g) + "]";
        const Json& group = groups[size_t(g)];
        int32_t type = 0; // set by int32Member before any use
        if (!expectObject(r, group, path, {typeName, randomLocationCellsName}) ||
            !int32Member(r, group[typeName], path + "." + typeName, &type))
            return false;
        // A group's type must match the type at its position in the table.
        if (type != randomLocationGroupTypes[g])
            return fail(r, path + "." + typeName,
                        "group " + std::to_string(g) + " holds type " +
                            std::to_string(randomLocationGroupTypes[g]) + ", not " + std::to_string(type));
        const std::string cellsPath = path + "." + randomLocationCellsName;
        const Json& cells = group[randomLocationCellsName];
        // A group may hold only the slots that earlier groups left free, so all groups together
        // never go past randomLocationCapacity.
        if (!arrayOf(r, cells, cellsPath, 0, size_t(randomLocationCapacity - slot))) return false;
        for (size_t k = 0; k < cells.size(); k++) {
            RandomLocation location = {0, 0, type};
            const std::string cellPath = cellsPath + "[" + std::to_string(k) + "]";
            if (!readPair(r, cells[k], cellPath, &location.x, &location.y)) return false;
            // (0, 0) marks the end of a group, so it cannot be stored as a location.
            if (location.x == 0 && location.y == 0) return fail(r, cellPath, "(0, 0) ends the group");
            // The slot index runs on across groups, so the groups fill the shared slots one after
            // another.
            storeRandomLocation(m, slot++, location);
        }
    }
    return true;
}

bool readMissionPart(JsonReader& r, const Json& j, Mission& m) {
    // The mission part must hold exactly these eight members.
    if (!expectObject(r, j, "mission",
                      {"parameters", briefingMember, victoryMember, stairsListName, closetListName,
                       liftListName, exactActorListName, randomLocationListName}))
        return false;
    // All record lists are zeroed before reading, so records the JSON does not give are zeros and
    // end each list.
    std::memset(m.stairs, 0, sizeof m.stairs);
    std::memset(m.closets, 0, sizeof m.closets);
    std::memset(m.lifts, 0, sizeof m.lifts);
    std::memset(m.exactActors, 0, sizeof m.exactActors);
    clearRandomLocations(m);
    // Parameters, texts, then the lists in file order; && stops at the first failure, which leaves
    // m partly read.
    return readParameters(r, j["parameters"], m.parameters) &&
           readText(r, j[briefingMember], std::string("mission.") + briefingMember, m.texts.briefing) &&
           readText(r, j[victoryMember], std::string("mission.") + victoryMember, m.texts.victory) &&
           readStairs(r, j[stairsListName], m) && readClosets(r, j[closetListName], m) &&
           readLifts(r, j[liftListName], m) && readExactActors(r, j[exactActorListName], m) &&
           readRandomLocations(r, j[randomLocationListName], m);
}

} // namespace

// Always writes "format", then each requested part; ordered_json keeps this member order in the
// text.
Json missionJsonValue(const Mission& m, const MissionJsonParts& parts) {
    Json j;
    j["format"] = formatName;
    if (parts.map) {
        Json layers = Json::array();
        for (const Layer& layer : m.layers) layers.push_back(layerJson(layer));
        j["map"] = {{blockFileNameMember, nameJson(m.mapHeaderNames.blockFileName, nameBytes)},
                    {reservedNameMember, nameJson(m.mapHeaderNames.reservedName, nameBytes)},
                    {"layers", std::move(layers)}};
    }
    if (parts.blockInfo && m.blockInfo) {
        Json entries = Json::array();
        // One entry per block number, each its 16 quarter values.
        for (size_t i = 0; i < blockInfoEntryCount(m); i++) {
            Json quarters = Json::array();
            for (uint8_t q : m.blockInfo[i].quarter) quarters.push_back(q);
            entries.push_back(std::move(quarters));
        }
        j["blockInfo"] = std::move(entries);
    } else if (parts.map && parts.mission) {
        j["blockInfo"] = nullptr; // a whole mission without a block-info file
    }
    if (parts.mission) j["mission"] = missionPartJson(m);
    return j;
}

std::string missionToJson(const Mission& m, const MissionJsonParts& parts) {
    std::string text;
    // Lays out the whole value from depth 0 and adds the final newline.
    layOut(missionJsonValue(m, parts), 0, text);
    return text + "\n";
}

std::string jsonOnOneLine(const Json& value) {
    // The whole value on one line, nested containers included, without layOut's width rule.
    return inlineText(value);
}

// Parse errors and any other library exception are caught and turned into the error text. Only the
// parts present in the JSON are read into m, so absent parts leave m as it was; parts reports
// which parts were present.
bool missionFromJson(const std::string& text, Mission& m, MissionJsonParts* parts, std::string* error) {
    try {
        Json j = Json::parse(text);
        JsonReader r;
        if (!j.is_object()) {
            *error = "the JSON is not an object";
            return false;
        }
        // Only "format", "map", "blockInfo" and "mission" may appear at the top level.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "format" && it.key() != "map" && it.key() != "blockInfo" &&
                it.key() != "mission") {
                *error = "unknown member \"" + it.key() + "\"";
                return false;
            }
        // The format member must be present and equal to formatName exactly.
        if (!j.contains("format") || j["format"] != formatName) {
            *error = std::string("format: expected \"") + formatName + "\"";
            return false;
        }
        parts->map = j.contains("map");
        // A null blockInfo counts as absent, matching what missionJsonValue writes for a mission
        // without a table.
        parts->blockInfo = j.contains("blockInfo") && !j["blockInfo"].is_null();
        parts->mission = j.contains("mission");
        // Map, block info, then mission; the first part that fails stops the rest and its message
        // becomes the error.
        bool read = (!parts->map || readMapPart(r, j["map"], m)) &&
                    (!parts->blockInfo || readBlockInfoPart(r, j["blockInfo"], m)) &&
                    (!parts->mission || readMissionPart(r, j["mission"], m));
        if (!read) *error = r.error;
        return read;
    } catch (const nlohmann::json::parse_error& e) {
        *error = std::string("not JSON: ") + e.what();
    } catch (const std::exception& e) {
        *error = std::string("JSON: ") + e.what();
    }
    return false;
}

// Fills m with the values whose JSON text is longest: INT32_MIN for 32-bit fields, 0x80 for text
// bytes and the largest value for cells and block-info bytes. columns by rows cells fill each
// layer, entries block-info entries are made, and up to records records go into each list, capped
// at its capacity.
void fillWidestMission(Mission& m, int32_t columns, int32_t rows, int32_t entries, int32_t records) {
    constexpr int32_t widest = INT32_MIN;
    constexpr char wideCharacter = char(0x80); // written as "\u0080"
    // nameBytes - 1 bytes leave a trailing NUL (assuming the field starts zeroed), so nameJson
    // writes the name as a string.
    std::memset(m.mapHeaderNames.blockFileName, wideCharacter, nameBytes - 1);
    std::memset(m.mapHeaderNames.reservedName, wideCharacter, nameBytes - 1);
    for (Layer& layer : m.layers) {
        layer.header = {columns, rows, INT8_MIN, INT8_MIN, UINT8_MAX, UINT8_MAX};
        for (int32_t i = 0; i < columns * rows; i++) layer.cells[i] = UINT16_MAX;
    }
    std::free(m.blockInfo);
    m.blockInfo = static_cast<BlockInfo*>(std::malloc(size_t(entries) * sizeof(BlockInfo)));
    // Each flag byte is set to 255, the widest of 0..255; if allocation fails the table is null
    // and missionJsonValue leaves block info out.
    if (m.blockInfo) std::memset(m.blockInfo, UINT8_MAX, size_t(entries) * sizeof(BlockInfo));
    m.blockCount = entries - 1;
    m.blockInfoKept = 0;
    // Writes sizeof m.parameters / 4 values starting at startX, so it needs MissionParameters to
    // hold only int32_t values with startX first.
    int32_t* values = &m.parameters.startX;
    for (size_t i = 0; i < sizeof m.parameters / sizeof(int32_t); i++) values[i] = widest;
    for (char* text : {m.texts.briefing, m.texts.victory})
        for (int32_t line = 0; line < textLinesWritten; line++) {
            // Every line takes the full textLineLimit bytes and a NUL after them.
            std::memset(text + line * lineSlotBytes, wideCharacter, textLineLimit);
            text[line * lineSlotBytes + int32_t(textLineLimit)] = 0;
        }
    for (int32_t i = 0; i < records && i < stairsCapacity; i++)
        m.stairs[i] = {widest, widest, widest, widest, widest, widest};
    for (int32_t i = 0; i < records && i < closetCapacity; i++) {
        NetworkCloset& c = m.closets[i];
        c.x = c.y = c.animated = widest;
        std::memset(c.name, wideCharacter, closetNameLimit);
        c.name[closetNameLimit] = 0;
        for (int32_t& e : c.equipment) e = widest;
    }
    for (int32_t i = 0; i < records && i < liftCapacity; i++) {
        Lift& l = m.lifts[i];
        l = {liftFloorSlots, widest, widest, 0, widest, {}};
        // Every one of the liftFloorSlots positions gets the widest pair.
        for (LiftFloorPosition& p : l.floorPositions) p = {widest, widest};
    }
    for (int32_t i = 0; i < records && i < exactActorCapacity; i++)
        m.exactActors[i] = {widest, widest, widest, widest};
    // Spread over the twelve groups, so that none is empty (an empty group takes one line, not several).
    for (int32_t slot = 0; slot < records * randomLocationGroupCount && slot < randomLocationCapacity; slot++)
        storeRandomLocation(m, slot,
                            {widest, widest, randomLocationGroupTypes[slot % randomLocationGroupCount]});
}

namespace {

// The text of n lines in a container laid out one element a line: each indented, ",\n" between them.
uint64_t linesLength(uint64_t n, uint64_t indent, uint64_t length) {
    // For n = 3, indent 4 and length 10: 3 * (4 + 10) + 2 * 2 = 46.
    return n == 0 ? 0 : n * (indent + length) + 2 * (n - 1);
}

// The length of j laid out at depth; depth changes only the indent of lines inside j.
uint64_t laidOutLength(const Json& j, int32_t depth) {
    std::string text;
    layOut(j, depth, text);
    return text.size();
}

} // namespace

// Returns the length of the laid-out dump of a full widest mission without building it: it
// measures a small widest mission, then for each repeated line adds the text of its full count
// less that of its small count. Returns 0 if no mission can be allocated.
uint64_t largestMissionDump() {
    // The small widest mission: three-digit layer sizes as at full size, a few records of each list,
    // enough for every list to be laid out one record a line as it is when full.
    constexpr int32_t smallSide = 100, smallEntries = 8, smallRecords = 8;
    Mission* m = newToolMission();
    if (!m) return 0;
    fillWidestMission(*m, smallSide, smallSide, smallEntries, smallRecords);
    const MissionJsonParts all;
    const Json small = missionJsonValue(*m, all);
    uint64_t total = laidOutLength(small, 0) + 1; // and the closing newline
    // Each kind of line at its depth in the dump (two spaces of indent a level) and its count at full size.
    const Json& map = small["map"];
    const Json& missionPart = small["mission"];
    // A full-width row of widest cells, measured at the depth that cell rows have in the dump.
    Json fullRow = Json::array();
    for (int32_t x = 0; x < layerSide; x++) fullRow.push_back(UINT16_MAX);
    // Indents at two spaces a level: cell rows at depth 5, records at depth 3, random-location
    // pairs at depth 5, block-info entries at depth 2.
    const uint64_t rowIndent = 10, recordIndent = 6, pairIndent = 10, entryIndent = 4;
    // For each layer, smallSide small rows are replaced by layerSide full rows.
    for (int32_t layer = 0; layer < layerCount; layer++)
        total +=
            linesLength(layerSide, rowIndent, laidOutLength(fullRow, 5)) -
            linesLength(smallSide, rowIndent, laidOutLength(map["layers"][size_t(layer)]["cells"][0], 5));
    // Every block-info entry is as wide as the first, so only the count changes, from smallEntries
    // to blockInfoEntryLimit.
    total += linesLength(blockInfoEntryLimit, entryIndent, laidOutLength(small["blockInfo"][0], 2)) -
             linesLength(smallEntries, entryIndent, laidOutLength(small["blockInfo"][0], 2));
    const struct {
        const char* list;
        int32_t capacity;
    } lists[] = {{stairsListName, stairsCapacity},
                 {closetListName, closetCapacity},
                 {liftListName, liftCapacity},
                 {exactActorListName, exactActorCapacity}};
    for (const auto& list : lists) {
        // Every record in a list was filled alike, so the first record's length stands for each.
        const uint64_t length = laidOutLength(missionPart[list.list][0], 3);
        total += linesLength(uint64_t(list.capacity), recordIndent, length) -
                 linesLength(smallRecords, recordIndent, length);
    }
    // The random locations: every group laid out a pair a line; the slots shared among the twelve.
    const uint64_t pair =
        laidOutLength(missionPart[randomLocationListName][0][randomLocationCellsName][0], 5);
    // Each pair line beyond the small dump's smallRecords per group costs its indent, the pair and
    // the two characters of ",\n".
    total += (uint64_t(randomLocationCapacity) - uint64_t(smallRecords) * randomLocationGroupCount) *
             (pairIndent + pair + 2);
    // The mission was only needed for measuring and is freed before the total is returned.
    freeToolMission(m);
    return total;
}

uint64_t missionJsonSizeLimit() {
    // Twice the largest dump, computed on the first call and kept for later ones; 0 if the
    // measuring mission could not be allocated.
    static const uint64_t limit = 2 * largestMissionDump();
    return limit;
}
