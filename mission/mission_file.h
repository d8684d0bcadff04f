#pragma once
// The mission file (".mis"): parameters, the two texts and every object list, as a plain sequence of
// little-endian integers and NUL-terminated strings with no lengths: each list ends at its terminator.
#include "mission/mission.h"
#include "mission/parameter_fields.h"
#include "mission/read_report.h"
#include "mission/record_fields.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

// The twelve random location types in the order of their groups in the file.
constexpr int32_t randomLocationGroupCount = 12;
inline constexpr ActorType randomLocationGroupTypes[randomLocationGroupCount] = {37, 44, 61, 38, 39, 40,
                                                                                 57, 46, 63, 42, 28, 23};

// ---- Layout ----------------------------------------------------------------------------------
// Every integer takes 4 bytes; each list record carries its fields in the order of its field table.

constexpr size_t fileIntegerBytes = 4;

// Every parameter, in the order of parameterFieldsInFileOrder, with the texts after the first
// parameterFieldsBeforeTexts.
constexpr size_t parameterFileBytes = [] {
    size_t values = 0;
    for (const ParameterField& field : parameterFields) values += size_t(parameterValueCount(field));
    return values * fileIntegerBytes;
}();

// The lines of a text that a save writes (the ones the message editor shows), and the characters a
// line read from a file keeps.
constexpr int32_t textLinesWritten = 10;
constexpr size_t textLineLimit = lineSlotBytes - 1;
// The most bytes of a text section: every line written at its longest with its NUL, and "$" and NUL.
constexpr size_t textSectionMostBytes = textLinesWritten * lineSlotBytes + 2;

constexpr size_t stairsRecordBytes = std::size(stairsFields) * fileIntegerBytes;
constexpr size_t exactActorRecordBytes = std::size(exactActorFields) * fileIntegerBytes;
constexpr size_t randomLocationPairBytes = randomLocationFieldsInFile * fileIntegerBytes;
// A closet: its integers, its name and a NUL, its equipment.
constexpr size_t closetHeadBytes = std::size(closetFields) * fileIntegerBytes;
constexpr size_t closetNameLimit = closetNameBytes - 1;
constexpr size_t closetEquipmentBytes = closetEquipmentSlots * fileIntegerBytes;
constexpr size_t closetRecordBytes(size_t nameLength) {
    return closetHeadBytes + nameLength + 1 + closetEquipmentBytes;
}
// A lift: its integers, then one (x, y) pair per floor.
constexpr size_t liftHeadBytes = std::size(liftFields) * fileIntegerBytes;
constexpr size_t liftFloorBytes = 2 * fileIntegerBytes;
constexpr size_t liftRecordBytes(size_t floors) {
    return liftHeadBytes + floors * liftFloorBytes;
}

// Each list ends with zero bytes where the next record would start: a whole stairs or exact actor
// record, a closet's or a lift's integers, a random location pair for each group.
constexpr size_t stairsTerminatorBytes = stairsRecordBytes;
constexpr size_t closetTerminatorBytes = closetHeadBytes;
constexpr size_t liftTerminatorBytes = liftHeadBytes;
constexpr size_t exactActorTerminatorBytes = exactActorRecordBytes;
constexpr size_t randomLocationGroupTerminatorBytes = randomLocationPairBytes;

// What the writer puts out instead of a "$" at the start of a text line, which would end the text
// when read back: the letter the sign is drawn from, so the line still reads and lines up as typed.
constexpr char textLineDollarReplacement = 'S';

// Appends the mission file of m to bytes: only the slots in use, in slot order, so a load packs every
// list to the front.
void writeMissionFile(const Mission& m, std::string& bytes);

// The most bytes the mission file of m can take: every slot up to the last one holding anything
// written at its longest, every text line at its longest.
size_t missionFileBound(const Mission& m);
// Writes the mission file of m to out, which has room for capacity bytes, and gives its length; with
// a capacity of missionFileBound(m) it always fits. Nothing is written past out + capacity: a file
// that would not fit gives 0.
size_t writeMissionFileInto(const Mission& m, uint8_t* out, size_t capacity);

// Reads a whole mission file into m's parameters, texts and object lists (the lists are cleared
// first). Never stores beyond a capacity or a string's slot: records beyond a list's capacity, text
// lines beyond the 51 slots and characters beyond a string's limit are read and dropped, so the
// fields after them still read in step. Integers past the end read as 0.
// With a report, also records where the file ended early, what was cut or dropped, and bytes after
// the end; what is stored is the same.
void readMissionFile(Mission& m, const uint8_t* bytes, size_t size, MissionReadReport* report = nullptr);
