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
