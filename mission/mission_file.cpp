#include "mission/mission_file.h"

#include "platform/little_endian.h"

#include <array>
#include <cstring>
#include <span>

namespace {

// 64 minus a value, wrapping like the 32-bit integers of the file instead of overflowing.
int32_t attackInFile(int32_t value) {
    return int32_t(64u - uint32_t(value));
}

// The group of each actor type 0..63, -1 for a type that has none.
constexpr auto groupOfType = [] {
    std::array<int8_t, 64> groups{};
    groups.fill(-1);
    for (int32_t group = 0; group < randomLocationGroupCount; group++)
        groups[size_t(randomLocationGroupTypes[group])] = int8_t(group);
    return groups;
}();

// The group a random location is written in, -1 for none: its type has no group, or it stands at
// cell (0, 0), which would read back as the end of its group and shift every later pair into the
// wrong group (the editor never places one there).
int32_t writtenRandomLocationGroup(const RandomLocation& location) {
    if (location.x == 0 && location.y == 0) return -1;
    return location.type >= 0 && location.type < 64 ? groupOfType[size_t(location.type)] : -1;
}

// One past the last slot that holds anything but zero bytes: every slot after it is free. The long
// lists are mostly empty at their end (the random location editor uses the first 2048 of 32768
// slots), so the writer need not look at every slot one by one.
template <typename Record> size_t slotsInUseBound(const Record* slots, size_t count) {
    static const uint8_t zeros[4096] = {};
    constexpr size_t chunk = sizeof zeros / sizeof(Record);
    size_t end = count;
    while (end > 0) {
        size_t start = end > chunk ? end - chunk : 0;
        if (std::memcmp(slots + start, zeros, (end - start) * sizeof(Record)) != 0) break;
        end = start;
    }
    if (end == 0) return 0;
    // The last chunk before end holds something: halve it down to the last slot that does.
    size_t holding = end > chunk ? end - chunk : 0, zeroFrom = end;
    while (zeroFrom - holding > 1) {
        size_t middle = holding + (zeroFrom - holding) / 2;
        if (std::memcmp(slots + middle, zeros, (zeroFrom - middle) * sizeof(Record)) == 0)
            zeroFrom = middle;
        else
            holding = middle;
    }
    return zeroFrom;
}

// ---- Writing -------------------------------------------------------------------------------

// A cursor over the output that knows its end: a write that would pass it writes nothing and marks
// the cursor full, and so does every write after it.
struct Writer {
    uint8_t* at;
    uint8_t* end;
    bool full;
};

bool room(Writer& w, size_t bytes) {
    if (!w.full && size_t(w.end - w.at) >= bytes) return true;
    w.full = true;
    return false;
}

void putInteger(Writer& w, int32_t value) {
    if (!room(w, fileIntegerBytes)) return;
    writeLittle32(w.at, uint32_t(value));
    w.at += fileIntegerBytes;
}

void putZeros(Writer& w, size_t bytes) {
    if (!room(w, bytes)) return;
    std::memset(w.at, 0, bytes);
    w.at += bytes;
}

template <typename Record, size_t count>
void putFields(Writer& w, const Record& record, const IntegerField<Record> (&fields)[count]) {
    for (const IntegerField<Record>& field : fields) putInteger(w, record.*field.member);
}

// The characters up to the first NUL but at most limit of them, then a NUL.
size_t putString(Writer& w, const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length]) length++;
    if (!room(w, length + 1)) return 0;
    std::memcpy(w.at, text, length);
    w.at[length] = 0;
    w.at += length + 1;
    return length;
}

void putText(Writer& w, const char* text) {
    for (int32_t line = 0; line < textLinesWritten; line++) {
        uint8_t* start = w.at;
        if (putString(w, text + line * lineSlotBytes, textLineLimit) > 0 && *start == '$')
            *start = uint8_t(textLineDollarReplacement);
    }
    putString(w, "$", 1);
}

void putParameters(Writer& w, const ParameterField& field, const MissionParameters& p) {
    for (int32_t value : parameterValues(p, field))
        putInteger(w, field.storedAs64Minus ? attackInFile(value) : value);
}

// ---- Reading -------------------------------------------------------------------------------

struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    MissionReadReport* report; // null for the editor
    MissionSection section;    // the section being read, for the report
};

// The file ran out while more was expected: the first time is reported.
void noteEnded(Reader& r) {
    if (!r.report || r.report->endedEarly) return;
    r.report->endedEarly = true;
    r.report->endedIn = r.section;
    r.report->endedEarlyAt = r.size;
}

void note(Reader& r, ReadFinding MissionReadReport::*kind, size_t offset, int32_t record) {
    if (r.report) noteFinding(&(r.report->*kind), offset, record);
}

bool atEnd(const Reader& r) {
    return r.at >= r.size;
}

// The next integer; bytes past the end of the file read as 0.
inline int32_t takeInteger(Reader& r) {
    const size_t left = r.size - r.at;
    if (left >= 4) {
        int32_t value = int32_t(readLittle32(r.bytes + r.at));
        r.at += 4;
        return value;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < left; i++) value |= uint32_t(r.bytes[r.at + i]) << (8 * i);
    r.at = r.size;
    noteEnded(r);
    return int32_t(value);
}

// The next string up to and including its NUL, of which out (limit + 1 bytes) keeps the first limit
// characters and a NUL. False when the file ended before the NUL.
// With cut, reports a string longer than limit as one finding of that kind for record.
bool takeString(Reader& r, char* out, size_t limit, ReadFinding MissionReadReport::*cut = nullptr,
                int32_t record = -1) {
    const size_t start = r.at;
    size_t kept = 0;
    bool over = false;
    while (!atEnd(r)) {
        char c = char(r.bytes[r.at++]);
        if (c == 0) {
            out[kept] = 0;
            if (over && cut) note(r, cut, start, record);
            return true;
        }
        if (kept < limit)
            out[kept++] = c;
        else
            over = true;
    }
    out[kept] = 0;
    if (over && cut) note(r, cut, start, record);
    noteEnded(r);
    return false;
}

// Lines into consecutive slots until a line that starts with "$"; lines beyond the last slot are
// read and dropped so that the fields after the text stay in step.
void takeText(Reader& r, char* text) {
    std::memset(text, 0, textBytes);
    char dropped[lineSlotBytes];
    for (int32_t slot = 0;; slot++) {
        if (atEnd(r)) {
            noteEnded(r); // no end marker
            return;
        }
        char* line = slot < lineSlotCount ? text + slot * lineSlotBytes : dropped;
        const size_t start = r.at;
        bool whole = takeString(r, line, textLineLimit, &MissionReadReport::longTextLines, slot);
        if (slot >= lineSlotCount && line[0] != '$')
            note(r, &MissionReadReport::linesBeyondSlots, start, slot);
        if (line[0] == '$') {
            std::memset(line, 0, lineSlotBytes);
            return;
        }
        if (!whole) return; // the file ended inside the line: what was read of it stays
    }
}

template <typename Record, size_t count>
void takeFields(Reader& r, Record& record, const IntegerField<Record> (&fields)[count]) {
    for (const IntegerField<Record>& field : fields) record.*field.member = takeInteger(r);
}

void takeParameters(Reader& r, const ParameterField& field, MissionParameters& p) {
    for (int32_t& value : parameterValues(p, field)) {
        value = takeInteger(r);
        if (field.storedAs64Minus) value = attackInFile(value);
    }
}

void takeStairs(Reader& r, Mission& m) {
    std::memset(m.stairs, 0, sizeof m.stairs);
    for (int32_t slot = 0;; slot++) {
        const size_t start = r.at;
        StairsRecord s;
        takeFields(r, s, stairsFields);
        if (slot < stairsCapacity) m.stairs[slot] = s;
        if (s.startX == 0 && s.startY == 0) return;
        if (slot >= stairsCapacity) note(r, &MissionReadReport::stairsBeyond, start, slot);
    }
}

void takeClosets(Reader& r, Mission& m) {
    std::memset(m.closets, 0, sizeof m.closets);
    for (int32_t slot = 0;; slot++) {
        const size_t start = r.at;
        NetworkCloset c = {};
        takeFields(r, c, closetFields);
        if (c.x == 0 && c.y == 0) return;
        takeString(r, c.*closetNameField.member, closetNameLimit, &MissionReadReport::longClosetNames, slot);
        for (int32_t& piece : c.*closetEquipmentField.member) piece = takeInteger(r);
        if (slot < closetCapacity) m.closets[slot] = c;
        if (slot >= closetCapacity) note(r, &MissionReadReport::closetsBeyond, start, slot);
    }
}

// A lift keeps the positions of the floors it serves within 0..9: position k still belongs to floor
// firstFloor + k, and floorCount + firstFloor stays within 10, as the lift editor relies on. A lift
// with no floor in that range is dropped; its positions are read all the same.
void takeLifts(Reader& r, Mission& m) {
    std::memset(m.lifts, 0, sizeof m.lifts);
    for (int32_t slot = 0, record = 0;; record++) {
        const size_t start = r.at;
        Lift l = {};
        takeFields(r, l, liftFields);
        if (l.floorCount == 0) return;
        const int64_t first = l.firstFloor, count = l.floorCount;
        const int64_t lowest = first < 0 ? 0 : first;
        const int64_t highest =
            first + count - 1 < liftFloorSlots - 1 ? first + count - 1 : liftFloorSlots - 1;
        for (int64_t k = 0; k < count && !atEnd(r); k++) {
            LiftFloorPosition position;
            position.x = takeInteger(r);
            position.y = takeInteger(r);
            int64_t floor = first + k;
            if (floor >= lowest && floor <= highest)
                (l.*liftFloorPositionsField.member)[floor - lowest] = position;
        }
        if (highest < lowest) {
            note(r, &MissionReadReport::liftsWithoutFloors, start, record);
            continue;
        }
        if (lowest != first || highest != first + count - 1)
            note(r, &MissionReadReport::liftFloorsOutside, start, record);
        l.firstFloor = int32_t(lowest);
        l.floorCount = int32_t(highest - lowest + 1);
        if (slot < liftCapacity) m.lifts[slot] = l;
        if (slot >= liftCapacity) note(r, &MissionReadReport::liftsBeyond, start, record);
        slot++;
    }
}

// The two long lists fill their slots from 0 and clear only the slots after the last one filled.
void takeExactActors(Reader& r, Mission& m) {
    int32_t slot = 0;
    for (;; slot++) {
        const size_t start = r.at;
        ExactActor a;
        takeFields(r, a, exactActorFields);
        if (slot < exactActorCapacity) m.exactActors[slot] = a;
        if (a.type == 0) break;
        if (slot >= exactActorCapacity) note(r, &MissionReadReport::exactActorsBeyond, start, slot);
    }
    if (slot < exactActorCapacity)
        std::memset(m.exactActors + slot + 1, 0, sizeof(ExactActor) * size_t(exactActorCapacity - slot - 1));
}

// One running slot index for all twelve groups; locations beyond the capacity are dropped. The
// largest list of the file, so its pairs are taken straight from the bytes while whole pairs remain.
void takeRandomLocations(Reader& r, Mission& m) {
    RandomLocation* const slots = randomLocationsToFill(m);
    int32_t slot = 0;
    for (ActorType type : randomLocationGroupTypes) {
        for (;;) {
            RandomLocation location = {0, 0, type};
            if (r.size - r.at >= randomLocationPairBytes) {
                location.x = int32_t(readLittle32(r.bytes + r.at));
                location.y = int32_t(readLittle32(r.bytes + r.at + fileIntegerBytes));
                r.at += randomLocationPairBytes;
            } else {
                location.x = takeInteger(r);
                location.y = takeInteger(r);
            }
            if ((location.x | location.y) == 0) break;
            if (slot < randomLocationCapacity)
                slots[slot++] = location;
            else
                note(r, &MissionReadReport::randomLocationsBeyond, r.at - randomLocationPairBytes,
                     randomLocationCapacity);
        }
    }
    clearRandomLocations(m, slot);
}

} // namespace

size_t missionFileBound(const Mission& m) {
    return parameterFileBytes + 2 * textSectionMostBytes +
           slotsInUseBound(m.stairs, stairsCapacity) * stairsRecordBytes + stairsTerminatorBytes +
           slotsInUseBound(m.closets, closetCapacity) * closetRecordBytes(closetNameLimit) +
           closetTerminatorBytes + slotsInUseBound(m.lifts, liftCapacity) * liftRecordBytes(liftFloorSlots) +
           liftTerminatorBytes + slotsInUseBound(m.exactActors, exactActorCapacity) * exactActorRecordBytes +
           exactActorTerminatorBytes +
           slotsInUseBound(m.randomLocations, randomLocationCapacity) * randomLocationPairBytes +
           randomLocationGroupCount * randomLocationGroupTerminatorBytes;
}

void writeMissionFile(const Mission& m, std::string& bytes) {
    const size_t start = bytes.size(), bound = missionFileBound(m);
    bytes.resize(start + bound);
    size_t written = writeMissionFileInto(m, reinterpret_cast<uint8_t*>(bytes.data()) + start, bound);
    bytes.resize(start + written);
}

size_t writeMissionFileInto(const Mission& m, uint8_t* out, size_t capacity) {
    Writer w = {out, out + capacity, false};

    for (int32_t i = 0; i < parameterFieldCount; i++) {
        if (i == parameterFieldsBeforeTexts) {
            putText(w, m.texts.briefing);
            putText(w, m.texts.victory);
        }
        putParameters(w, *parameterFieldsInFileOrder[size_t(i)], m.parameters);
    }

    for (const StairsRecord& s : m.stairs)
        if (stairsInUse(s)) putFields(w, s, stairsFields);
    putZeros(w, stairsTerminatorBytes);

    for (const NetworkCloset& c : m.closets) {
        if (!closetInUse(c)) continue;
        putFields(w, c, closetFields);
        putString(w, c.*closetNameField.member, closetNameLimit);
        for (int32_t piece : c.*closetEquipmentField.member) putInteger(w, piece);
    }
    putZeros(w, closetTerminatorBytes);

    for (const Lift& l : m.lifts) {
        if (!liftInUse(l)) continue;
        // The count written is the count of positions written, so the file reads back in step.
        Lift written = l;
        written.floorCount = l.floorCount > liftFloorSlots ? liftFloorSlots : l.floorCount;
        putFields(w, written, liftFields);
        const size_t positions = written.floorCount > 0 ? size_t(written.floorCount) : 0;
        for (const LiftFloorPosition& position : std::span(l.*liftFloorPositionsField.member, positions)) {
            putInteger(w, position.x);
            putInteger(w, position.y);
        }
    }
    putZeros(w, liftTerminatorBytes);

    for (const ExactActor& a : std::span(m.exactActors, slotsInUseBound(m.exactActors, exactActorCapacity)))
        if (exactActorInUse(a)) putFields(w, a, exactActorFields);
    putZeros(w, exactActorTerminatorBytes);

    // The groups in one pass over the slots: count each group first, then put every pair at its
    // group's place, so each group keeps slot order. The room of all groups is taken from the cursor
    // at once; within it each group is a cursor of its own, groupAt[g] up to groupEnd[g].
    size_t groupAt[randomLocationGroupCount] = {}, groupEnd[randomLocationGroupCount];
    const RandomLocation* const locations = m.randomLocations;
    const size_t locationBound = slotsInUseBound(locations, randomLocationCapacity);
    for (const RandomLocation& location : std::span(locations, locationBound)) {
        int32_t group = writtenRandomLocationGroup(location);
        if (group >= 0) groupAt[group] += randomLocationPairBytes;
    }
    size_t offset = 0;
    for (int32_t group = 0; group < randomLocationGroupCount; group++) {
        const size_t pairs = groupAt[group];
        groupAt[group] = offset;
        groupEnd[group] = offset + pairs;
        offset += pairs + randomLocationGroupTerminatorBytes;
    }
    if (!room(w, offset)) return 0;
    for (const RandomLocation& location : std::span(locations, locationBound)) {
        int32_t group = writtenRandomLocationGroup(location);
        if (group < 0) continue;
        if (groupEnd[group] - groupAt[group] < randomLocationPairBytes) {
            w.full = true; // more pairs than counted: none is written past the group
            continue;
        }
        writeLittle32(w.at + groupAt[group], uint32_t(location.x));
        writeLittle32(w.at + groupAt[group] + fileIntegerBytes, uint32_t(location.y));
        groupAt[group] += randomLocationPairBytes;
    }
    for (size_t end : groupEnd) std::memset(w.at + end, 0, randomLocationGroupTerminatorBytes);
    w.at += offset;
    return w.full ? 0 : size_t(w.at - out);
}

void readMissionFile(Mission& m, const uint8_t* bytes, size_t size, MissionReadReport* report) {
    Reader r = {bytes, bytes ? size : 0, 0, report, MissionSection::parameters};
    if (report) {
        *report = {};
        report->size = r.size;
        report->endedIn = MissionSection::end;
    }
    for (int32_t i = 0; i < parameterFieldCount; i++) {
        if (i == parameterFieldsBeforeTexts) {
            r.section = MissionSection::briefing;
            takeText(r, m.texts.briefing);
            r.section = MissionSection::victory;
            takeText(r, m.texts.victory);
            r.section = MissionSection::levelValues;
        }
        takeParameters(r, *parameterFieldsInFileOrder[size_t(i)], m.parameters);
    }
    r.section = MissionSection::stairs;
    takeStairs(r, m);
    r.section = MissionSection::closets;
    takeClosets(r, m);
    r.section = MissionSection::lifts;
    takeLifts(r, m);
    r.section = MissionSection::exactActors;
    takeExactActors(r, m);
    r.section = MissionSection::randomLocations;
    takeRandomLocations(r, m);
    if (report && r.at < r.size) report->trailingBytes = r.size - r.at;
}
