#pragma once
// The JSON form of a mission's files: ".map" (names and four layers, cells as rows of numbers),
// ".inf" (the flags of every block) and ".mis" (parameters, texts and every list), with one member per
// field of the formats. The same mission always gives the same text, laid out so that a line-based
// diff shows one change per line; reading it back and writing the files gives the bytes the editor
// writes for that mission.
#include "mission/mission.h"

#include <nlohmann/json.hpp>

#include <string>

// Which of the three files a JSON text carries (a dump of one file carries only that one).
struct MissionJsonParts {
    bool map = true;
    bool blockInfo = true; // false: the mission has no ".inf" (written as null)
    bool mission = true;
};

// The JSON value of m's files (the parts given), members in file order.
nlohmann::ordered_json missionJsonValue(const Mission& m, const MissionJsonParts& parts);

// The JSON text of m's files (the parts given), ending with a newline.
std::string missionToJson(const Mission& m, const MissionJsonParts& parts);

// A JSON value on one line, members separated by ", " (as the dump lays out small records).
std::string jsonOnOneLine(const nlohmann::ordered_json& value);

// Fills m (a record from newToolMission) from JSON text. False, with a message naming the member,
// for text that is not JSON or that breaks the format; parts says which files the text carries.
// Never throws.
bool missionFromJson(const std::string& text, Mission& m, MissionJsonParts* parts, std::string* error);

// Fills m (a record from newToolMission) as the mission whose dump is the largest the formats allow,
// scaled down for counting: layers 1 to 4 of columns x rows cells of 65535, a block-info table of
// entries entries, `records` records in each object list (and in each random location group, up to the
// 32768 slots shared by the twelve), every
// integer at its widest (-2147483648, where the format leaves it free), every name and text line at
// its longest in characters that JSON writes as six ("\u0080"). Lifts have ten floors.
void fillWidestMission(Mission& m, int32_t columns, int32_t rows, int32_t entries, int32_t records);

// The size of the largest dump a mission can give: the dump of the widest mission at the formats'
// capacities (four layers of 520 x 520 cells, 65536 block-info entries, every list full), counted from
// the dump of a small widest mission and the exact length of each row, entry and record it lacks.
uint64_t largestMissionDump();

// What load reads at most: twice the largest dump, room for JSON laid out more loosely by hand. A
// larger file is no mission and is refused before it is read.
uint64_t missionJsonSizeLimit();
