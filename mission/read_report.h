#pragma once
// What the readers of the mission's files met that the formats do not carry cleanly: a file that ends
// early, sizes and lists beyond the capacities, strings beyond their limits, bytes after the end. The
// readers store exactly the same with or without a report; the editor passes none, the mission tool
// one per file to tell the designer where each problem lies.
#include <cstdint>

// One kind of problem met while reading: how often, and where the first one lies.
struct ReadFinding {
    int32_t count;
    uint64_t firstOffset; // byte offset in the file
    int32_t firstRecord;  // the record (list slot, text line or layer) it belongs to; -1 for none
};

// Records one more finding of a kind at offset, in record.
inline void noteFinding(ReadFinding* finding, uint64_t offset, int32_t record) {
    if (finding->count++ == 0) {
        finding->firstOffset = offset;
        finding->firstRecord = record;
    }
}

struct MapReadReport {
    bool opened;
    uint64_t size;            // the file's bytes
    int32_t endedEarlyLayer;  // -1: the file held every field; 0: it ended in the names; 1..4: in that layer
    uint64_t endedEarlyAt;    // the offset of the file's end then
    ReadFinding refusedLayer; // a layer whose size lies outside 0..520: firstRecord is the layer 1..4
    int32_t refusedXSize, refusedYSize;
    uint64_t trailingBytes; // bytes after the last layer (or after a refused header)
};

struct BlockInfoReadReport {
    bool opened;
    uint64_t size;          // the file's bytes
    uint64_t expectedBytes; // (blockCount + 1) x 16
};

// The sections of the mission file, in file order.
enum class MissionSection : int32_t {
    parameters,
    briefing,
    victory,
    levelValues,
    stairs,
    closets,
    lifts,
    exactActors,
    randomLocations,
    end, // after the last random location group
};

struct MissionReadReport {
    uint64_t size;
    bool endedEarly;              // the file ran out while a field or a terminator was still expected
    MissionSection endedIn;       // where
    uint64_t endedEarlyAt;        // the file's size
    ReadFinding longTextLines;    // a text line over 79 characters: cut (firstRecord: line slot)
    ReadFinding linesBeyondSlots; // text lines after the 51st slot: dropped
    ReadFinding longClosetNames;  // a closet name over 15 characters: cut (firstRecord: closet)
    ReadFinding stairsBeyond, closetsBeyond, liftsBeyond, exactActorsBeyond, randomLocationsBeyond; // dropped
    ReadFinding
        liftFloorsOutside; // a lift's floors outside 0..9: those positions dropped (firstRecord: lift)
    ReadFinding liftsWithoutFloors; // a lift with no floor within 0..9 (or a negative count): dropped
    uint64_t trailingBytes;         // bytes after the last random location group
};
