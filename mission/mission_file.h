#pragma once
// The mission file (".mis"): parameters, the two texts and every object list, as a plain sequence of
// little-endian integers and NUL-terminated strings with no lengths: each list ends at its terminator.
#include "mission/mission.h"
#include "mission/read_report.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The twelve random location types in the order of their groups in the file.
constexpr int32_t randomLocationGroupCount = 12;
inline constexpr ActorType randomLocationGroupTypes[randomLocationGroupCount] = {37, 44, 61, 38, 39, 40,
                                                                                 57, 46, 63, 42, 28, 23};

// What the writer puts out instead of a "$" at the start of a text line, which would end the text
// when read back: the letter the sign is drawn from, so the line still reads and lines up as typed.
constexpr char textLineDollarReplacement = 'S';

// Appends the mission file of m to bytes: only the slots in use, in slot order, so a load packs every
// list to the front.
void writeMissionFile(const Mission& m, std::string& bytes);

// The most bytes the mission file of m can take: every slot up to the last one holding anything
// written at its longest, every text line at its longest.
size_t missionFileBound(const Mission& m);
// Writes the mission file of m to out, which has room for missionFileBound(m) bytes; gives its length.
size_t writeMissionFileInto(const Mission& m, uint8_t* out);

// Reads a whole mission file into m's parameters, texts and object lists (the lists are cleared
// first). Never stores beyond a capacity or a string's slot: records beyond a list's capacity, text
// lines beyond the 51 slots and characters beyond a string's limit are read and dropped, so the
// fields after them still read in step. Integers past the end read as 0.
// With a report, also records where the file ended early, what was cut or dropped, and bytes after
// the end; what is stored is the same.
void readMissionFile(Mission& m, const uint8_t* bytes, size_t size, MissionReadReport* report = nullptr);
