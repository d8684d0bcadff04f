// The mission file: its exact layout, lists packed by a save and load, random missions read back as
// written, and damaged or oversized files read without storing beyond a capacity or a string's slot.
#include "mission/mission_file.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Value-initialised by make_unique, so every count, list slot and text byte starts at zero.
std::unique_ptr<Mission> emptyMission() {
    return std::make_unique<Mission>(); // all zeros: no objects, empty texts
}

std::string fileOf(const Mission& m) {
    std::string bytes;
    writeMissionFile(m, bytes);
    return bytes;
}

// Reads into a fresh zeroed mission and ignores the reader's result, so the tests judge only what
// was stored.
std::unique_ptr<Mission> readBack(const std::string& bytes) {
    std::unique_ptr<Mission> m = emptyMission();
    readMissionFile(*m, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return m;
}

// A little-endian 32-bit integer at byte offset at, taken as signed.
int32_t intAt(const std::string& bytes, size_t at) {
    return int32_t(readLittle32(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
}

// Texts are arrays of fixed slots of lineSlotBytes each; this gives the start of slot.
char* line(char* text, int32_t slot) {
    return text + slot * lineSlotBytes;
}

// A mission file put together by hand: integers, strings and the fixed part of an empty mission.
struct FileBuilder {
    // The file built so far; every call appends to it and returns the builder, so calls chain.
    std::string bytes;
    FileBuilder& integer(int32_t value) {
        appendLittle32(bytes, uint32_t(value));
        return *this;
    }
    FileBuilder& integers(std::initializer_list<int32_t> values) {
        for (int32_t v : values) integer(v);
        return *this;
    }
    FileBuilder& zeros(int32_t count) {
        for (int32_t i = 0; i < count; i++) integer(0);
        return *this;
    }
    // Text as the file holds it: the characters and then one NUL.
    FileBuilder& string(const std::string& text) {
        bytes += text;
        bytes.push_back('\0');
        return *this;
    }
    // Fields 1 to 13 of an empty mission: everything before the stairs.
    FileBuilder& emptyHead() {
        // The first 560 bytes of an empty mission's file: eight integers, two texts of ten empty
        // lines and a $ line each, and 126 more integers.
        bytes += fileOf(*emptyMission()).substr(0, 560);
        return *this;
    }
};

// 32 bytes of integers, two 12-byte empty texts, then 126 integers: 32 + 24 + 504 = 560.
constexpr size_t stairsListAt = 560; // in a file whose texts are empty
// 32 + 12 + 12 for the integers and empty texts, then 4 + 19 * 20 = 384 further bytes: 440.
constexpr size_t fistmanAttackAt = 32 + 12 + 12 + 4 + 19 * 20;

TEST(MissionFile, EmptyMissionLayout) {
    std::unique_ptr<Mission> m = emptyMission();
    m->parameters.startX = 10;
    m->parameters.levelValues.fistmanAttack[0] = 64;
    m->parameters.levelValues.fistmanAttack[4] = 0;
    m->parameters.levelValues.leaderAttack[2] = 3;
    std::string bytes = fileOf(*m);

    // 560 bytes of fixed part and 168 of list terminators: 6, 3, 5 and 4 integers for stairs,
    // closets, lifts and exact actors, and two integers for each of the 12 random-location groups
    // (72 + 96).
    ASSERT_EQ(bytes.size(), 728u);
    EXPECT_EQ(intAt(bytes, 0), 10);
    for (size_t text : {32u, 44u}) {
        EXPECT_EQ(bytes.substr(text, 10), std::string(10, '\0'));
        // An empty text is ten single NULs for its lines, then the line "$" that ends it.
        EXPECT_EQ(bytes.substr(text + 10, 2), std::string("$\0", 2));
    }
    EXPECT_EQ(intAt(bytes, fistmanAttackAt), 0);
    // The 64 set in fistmanAttack[0] is expected four integers into the values, and 61 where
    // leaderAttack[2] holds 3, so the file does not hold these arrays as plain copies in index
    // order; the read still gives back 64, 0 and 3.
    EXPECT_EQ(intAt(bytes, fistmanAttackAt + 16), 64);
    EXPECT_EQ(intAt(bytes, fistmanAttackAt + 5 * 20 + 8), 61);
    EXPECT_EQ(bytes.substr(stairsListAt), std::string(728 - stairsListAt, '\0')) << "the five terminators";

    std::unique_ptr<Mission> back = readBack(bytes);
    EXPECT_EQ(back->parameters.levelValues.fistmanAttack[0], 64);
    EXPECT_EQ(back->parameters.levelValues.fistmanAttack[4], 0);
    EXPECT_EQ(back->parameters.levelValues.leaderAttack[2], 3);
}

TEST(MissionFile, RecordSizesAndWhatTheyCarry) {
    std::unique_ptr<Mission> m = emptyMission();
    m->closets[0] = {3, 4, 1, "", {1, 2, 3, 4, 5, 0, 1, 2, 3}};
    // A closet record is three integers, its NUL-ended name and nine equipment integers: 12 + 1 +
    // 36 bytes with an empty name.
    EXPECT_EQ(fileOf(*m).size(), 728u + 12 + 1 + 36) << "an empty name is one NUL";

    std::strcpy(m->closets[0].name, "FIFTEEN-LETTERS");
    std::string bytes = fileOf(*m);
    // Fifteen characters and the NUL, 16 bytes: the longest name a read keeps whole.
    EXPECT_EQ(bytes.size(), 728u + 12 + 16 + 36);
    std::unique_ptr<Mission> back = readBack(bytes);
    EXPECT_STREQ(back->closets[0].name, "FIFTEEN-LETTERS");
    EXPECT_EQ(
        std::memcmp(back->closets[0].equipment, m->closets[0].equipment, sizeof m->closets[0].equipment), 0);

    m = emptyMission();
    m->lifts[0] = {3, 2, 5, 4, 77, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    bytes = fileOf(*m);
    // A lift is five integers, then only its floorCount positions of two integers each: 20 + 3 *
    // 8.
    EXPECT_EQ(bytes.size(), 728u + 20 + 24);
    back = readBack(bytes);
    EXPECT_EQ(back->lifts[0].reserved, 77);
    EXPECT_EQ(back->lifts[0].floorPositions[2].y, 6);
    EXPECT_EQ(back->lifts[0].floorPositions[3].x, 0) << "positions beyond the count are not written";

    m = emptyMission();
    std::memset(line(m->texts.briefing, 0), 'A', 79);
    std::strcpy(line(m->texts.briefing, 9), "LAST");
    // Only slots 0 to 9 are written, so slot 9 comes back and slot 10 comes back empty.
    std::strcpy(line(m->texts.briefing, 10), "NOT WRITTEN");
    back = readBack(fileOf(*m));
    EXPECT_EQ(std::string(line(back->texts.briefing, 0)), std::string(79, 'A'));
    EXPECT_STREQ(line(back->texts.briefing, 9), "LAST");
    EXPECT_STREQ(line(back->texts.briefing, 10), "");
}

TEST(MissionFile, TextLineStartingWithDollarIsWrittenWithAnS) {
    std::unique_ptr<Mission> m = emptyMission();
    // Only a leading $ changes: a line beginning with $ would read as the end of the text, as
    // "$ENDS HERE" does in TextsAndNamesBeyondTheirSlots.
    std::strcpy(line(m->texts.victory, 0), "$500 BONUS");
    std::strcpy(line(m->texts.victory, 1), "PAID IN $");
    // A line of just "$" is the terminator itself, so it too is written as "S".
    std::strcpy(line(m->texts.victory, 2), "$");
    std::unique_ptr<Mission> back = readBack(fileOf(*m));
    EXPECT_STREQ(line(back->texts.victory, 0), "S500 BONUS");
    EXPECT_STREQ(line(back->texts.victory, 1), "PAID IN $");
    EXPECT_STREQ(line(back->texts.victory, 2), "S");
    EXPECT_STREQ(line(m->texts.victory, 0), "$500 BONUS") << "the mission in memory is not changed";
}

TEST(MissionFile, SaveThenLoadPacksEveryListToTheFront) {
    std::unique_ptr<Mission> m = emptyMission();
    // Slots scattered through each list; after the load each list must be packed from slot 0.
    m->closets[5] = {7, 8, 0, "C5", {}};
    m->stairs[3] = {1, 2, 128, 3, 4, 256};
    // startX is 0, so this record counts as out of use, is skipped, and slot 1 comes back free.
    m->stairs[1] = {0, 9, 0, 0, 0, 0}; // neither in use nor free: not saved
    m->lifts[63] = {1, 0, 0, 0, 0, {{9, 9}}};
    m->exactActors[100] = {5, 6, 23, 512};
    m->randomLocations[0] = {1, 1, 23};
    m->randomLocations[1] = {2, 2, 37};
    m->randomLocations[2] = {3, 3, 23};
    // Type 5 is not among randomLocationGroupTypes, so no group writes it and the load drops it.
    m->randomLocations[40000 % randomLocationCapacity] = {4, 4, 5}; // a type without a group

    std::unique_ptr<Mission> back = readBack(fileOf(*m));
    EXPECT_EQ(back->closets[0].x, 7);
    EXPECT_STREQ(back->closets[0].name, "C5");
    EXPECT_FALSE(closetInUse(back->closets[5]));
    EXPECT_EQ(back->stairs[0].endDirection, 256);
    EXPECT_TRUE(stairsFree(back->stairs[1]));
    EXPECT_EQ(back->lifts[0].floorPositions[0].x, 9);
    EXPECT_EQ(back->exactActors[0].direction, 512);
    // Regrouped in the order of randomLocationGroupTypes, in which this expects 37's group before
    // 23's; inside a group, slot order holds.
    const RandomLocation expected[] = {{2, 2, 37}, {1, 1, 23}, {3, 3, 23}, {0, 0, 0}};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(back->randomLocations[i].x, expected[i].x) << i;
        EXPECT_EQ(back->randomLocations[i].type, expected[i].type) << i;
    }
}

// ---- Random missions: what a load gives back is the mission packed, and a second save is the same file.

// The mission a save and load should give: each list's slots in use moved to the front in slot order,
// random locations regrouped in group order, texts cut to the ten written lines.
std::unique_ptr<Mission> packed(const Mission& m) {
    // Parameters are copied unchanged; the rest starts from zero, so unused slots compare equal
    // under memcmp.
    std::unique_ptr<Mission> p = emptyMission();
    p->parameters = m.parameters;
    for (int32_t t = 0; t < 2; t++) {
        const char* from = t ? m.texts.victory : m.texts.briefing;
        char* to = t ? p->texts.victory : p->texts.briefing;
        for (int32_t slot = 0; slot < 10; slot++) {
            // The first ten slots only, cut to lineSlotBytes - 1 characters; the zeroed target
            // keeps each slot's last byte 0.
            std::strncpy(to + slot * lineSlotBytes, from + slot * lineSlotBytes, lineSlotBytes - 1);
            // Mirrors the writer turning a leading $ into S.
            if (to[slot * lineSlotBytes] == '$') to[slot * lineSlotBytes] = 'S';
        }
    }
    int32_t n = 0;
    for (const StairsRecord& s : m.stairs)
        if (s.startX && s.startY) p->stairs[n++] = s;
    n = 0;
    for (const NetworkCloset& c : m.closets)
        if (c.x && c.y) {
            p->closets[n] = c;
            // Cleared before the cut to closetNameBytes - 1, so the bytes after the NUL match the
            // zeros a load leaves, not the source's leftovers.
            std::memset(p->closets[n].name, 0, closetNameBytes);
            std::strncpy(p->closets[n++].name, c.name, closetNameBytes - 1);
        }
    n = 0;
    for (const Lift& l : m.lifts)
        if (l.floorCount) {
            p->lifts[n] = l;
            // Positions past floorCount are not written, so a load leaves them zero.
            for (int32_t k = l.floorCount; k < liftFloorSlots; k++) p->lifts[n].floorPositions[k] = {0, 0};
            n++;
        }
    n = 0;
    for (const ExactActor& a : m.exactActors)
        if (a.type) p->exactActors[n++] = a;
    n = 0;
    // Group by group in randomLocationGroupTypes order, keeping a record whose x or y is nonzero;
    // records whose type is in no group vanish.
    for (ActorType type : randomLocationGroupTypes)
        for (const RandomLocation& r : m.randomLocations)
            if (r.type == type && (r.x || r.y)) p->randomLocations[n++] = r;
    return p;
}

std::unique_ptr<Mission> randomMission(std::mt19937& random) {
    auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // One value in four comes from the whole 32-bit range, the rest from -2 to 600, so zeros and
    // small values come up often.
    auto anyValue = [&] { return pick(0, 3) == 0 ? pick(INT32_MIN, INT32_MAX) : pick(-2, 600); };
    auto fillString = [&](char* to, int32_t capacity) {
        int32_t length = pick(0, capacity);
        // At most capacity - 1 characters, all nonzero, so the slot's last byte stays the zero
        // from emptyMission and the string ends inside it.
        for (int32_t i = 0; i < length && i < capacity - 1; i++) to[i] = char(pick(1, 255));
        // One non-empty string in five starts with $, to exercise the S rule.
        if (length > 0 && pick(0, 4) == 0) to[0] = '$';
    };
    std::unique_ptr<Mission> m = emptyMission();
    int32_t* parameters = &m->parameters.startX;
    // Fills the parameter block as sizeof / 4 consecutive 32-bit integers, starting at startX.
    for (size_t i = 0; i < sizeof m->parameters / 4; i++) parameters[i] = anyValue();
    for (char* text : {m->texts.briefing, m->texts.victory})
        for (int32_t slot = 0; slot < lineSlotCount; slot++)
            if (pick(0, 2) == 0) fillString(text + slot * lineSlotBytes, lineSlotBytes);
    // A few slots of each list, some in use and some not, at random places.
    for (int32_t i = pick(0, 20); i > 0; i--)
        m->stairs[pick(0, stairsCapacity - 1)] = {pick(0, 3), pick(0, 3), anyValue(),
                                                  anyValue(), anyValue(), anyValue()};
    for (int32_t i = pick(0, 20); i > 0; i--) {
        NetworkCloset& c = m->closets[pick(0, closetCapacity - 1)];
        // As with stairs, x and y in 0 to 3 leave about 7 closets in 16 out of use.
        c = {pick(0, 3), pick(0, 3), anyValue(), {}, {}};
        fillString(c.name, closetNameBytes);
        for (int32_t& piece : c.equipment) piece = anyValue();
    }
    for (int32_t i = pick(0, 20); i > 0; i--) {
        Lift& l = m->lifts[pick(0, liftCapacity - 1)];
        l.floorCount = pick(0, 10);
        // firstFloor + floorCount stays at most 10, so every floor lies in 0 to 9 and the lift is
        // kept whole; trimming is left to LiftsKeepOnlyTheFloorsZeroToNine.
        l.firstFloor = pick(0, 10 - l.floorCount);
        l.speed = anyValue();
        l.startDelay = anyValue();
        l.reserved = anyValue();
        for (LiftFloorPosition& position : l.floorPositions) position = {anyValue(), anyValue()};
    }
    for (int32_t i = pick(0, 300); i > 0; i--)
        m->exactActors[pick(0, exactActorCapacity - 1)] = {anyValue(), anyValue(),
                                                           pick(0, 3) ? pick(0, 63) : anyValue(), anyValue()};
    for (int32_t i = pick(0, 3000); i > 0; i--) {
        // Twelve types in thirteen come from a group; the others may belong to none and are then
        // dropped.
        ActorType type = pick(0, 12) ? randomLocationGroupTypes[pick(0, 11)] : pick(0, 63);
        // x is zero one time in four and y one in three, so about one record in twelve has both
        // zero and is dropped.
        m->randomLocations[pick(0, randomLocationCapacity - 1)] = {pick(0, 3) ? anyValue() : 0,
                                                                   pick(0, 2) ? anyValue() : 0, type};
    }
    return m;
}

TEST(MissionFile, RandomMissionsReadBackPacked) {
    // A fixed seed, so every run checks the same 60 missions.
    std::mt19937 random(20261215);
    for (int32_t round = 0; round < 60; round++) {
        std::unique_ptr<Mission> m = randomMission(random);
        std::string bytes = fileOf(*m);
        std::unique_ptr<Mission> back = readBack(bytes);
        std::unique_ptr<Mission> expected = packed(*m);
        SCOPED_TRACE(round);
        // Each part is compared byte for byte, which works because packed() zeroes whatever a load
        // leaves zero.
        EXPECT_EQ(std::memcmp(&back->parameters, &expected->parameters, sizeof expected->parameters), 0);
        EXPECT_EQ(std::memcmp(&back->texts, &expected->texts, sizeof expected->texts), 0);
        EXPECT_EQ(std::memcmp(back->stairs, expected->stairs, sizeof expected->stairs), 0);
        EXPECT_EQ(std::memcmp(back->closets, expected->closets, sizeof expected->closets), 0);
        EXPECT_EQ(std::memcmp(back->lifts, expected->lifts, sizeof expected->lifts), 0);
        EXPECT_EQ(std::memcmp(back->exactActors, expected->exactActors, sizeof expected->exactActors), 0);
        EXPECT_EQ(
            std::memcmp(back->randomLocations, expected->randomLocations, sizeof expected->randomLocations),
            0);
        EXPECT_EQ(fileOf(*back), bytes) << "a loaded mission saves as the same file";
    }
}

TEST(MissionFile, TheWriterNeverPassesTheRoomItIsGiven) {
    // With room for the whole file it writes the file; with less, wherever the room runs out, it
    // writes nothing past it and gives 0.
    std::mt19937 random(11);
    for (int32_t round = 0; round < 12; round++) {
        SCOPED_TRACE(round);
        std::unique_ptr<Mission> m = randomMission(random);
        const std::string bytes = fileOf(*m);
        // missionFileBound must cover the whole file for any mission.
        ASSERT_LE(bytes.size(), missionFileBound(*m));
        // The exact size, just short of it, 632 and 560 (where the random-location groups and the
        // stairs list begin in an empty mission's file), inside the eighth integer, and no room at
        // all.
        std::vector<size_t> rooms = {bytes.size(), bytes.size() - 1, bytes.size() - 8, 728 - 96, 560, 31, 0};
        // random() % size is always below the size, so every extra room is short.
        for (int32_t i = 0; i < 8; i++) rooms.push_back(random() % bytes.size());
        for (size_t room : rooms) {
            SCOPED_TRACE(room);
            constexpr uint8_t untouched = 0xA5;
            // 64 bytes of 0xA5 past the room catch any write beyond it.
            std::vector<uint8_t> out(room + 64, untouched);
            // Writes at most room bytes; any room short of the whole file gives length 0.
            const size_t length = writeMissionFileInto(*m, out.data(), room);
            if (room == bytes.size()) {
                ASSERT_EQ(length, bytes.size());
                EXPECT_EQ(std::memcmp(out.data(), bytes.data(), length), 0);
            } else {
                EXPECT_EQ(length, 0u);
            }
            // Checked from room on, so even a failed write must stop at the room.
            for (size_t at = room; at < out.size(); at++)
                ASSERT_EQ(out[at], untouched) << "written at " << at;
        }
    }
}

// ---- Damaged and oversized files

TEST(MissionFile, ListsBeyondTheirCapacityAreReadAndDropped) {
    // Every list one and two records over its capacity; the list after each one still reads in step.
    FileBuilder f;
    // The fixed part of an empty mission, so the lists begin at offset 560.
    f.emptyHead();
    // stairsCapacity + 2 records in use, then the six-integer terminator.
    for (int32_t i = 1; i <= stairsCapacity + 2; i++) f.integers({i, i, 0, i, i, 0});
    f.zeros(6);
    // Each closet carries its index as the last of nine equipment integers, so kept ones can be
    // told apart.
    for (int32_t i = 1; i <= closetCapacity + 2; i++)
        f.integers({i, i, 1}).string("CLOSET").zeros(8).integer(i);
    f.zeros(3);
    // floorCount 1, speed i and one position (i, i).
    for (int32_t i = 1; i <= liftCapacity + 2; i++) f.integers({1, i, 0, 0, 0, i, i});
    f.zeros(5);
    // Exact actors of type 23 with x and y equal to their index.
    for (int32_t i = 1; i <= exactActorCapacity + 2; i++) f.integers({i, i, 23, 0});
    f.zeros(4);
    for (int32_t group = 0; group < randomLocationGroupCount; group++) {
        // Random-location records are only x and y, the type coming from the group; group 0 fills
        // all slots but one, and every later group adds two.
        for (int32_t i = 1; i <= (group == 0 ? randomLocationCapacity - 1 : 2); i++)
            f.integers({i, group + 1});
        f.zeros(2);
    }

    // The surplus records are read and discarded, so each next list starts at its right offset;
    // the checks show both the last kept record and that step.
    std::unique_ptr<Mission> m = readBack(f.bytes);
    EXPECT_EQ(m->stairs[stairsCapacity - 1].startX, stairsCapacity);
    EXPECT_EQ(m->closets[0].equipment[8], 1);
    EXPECT_EQ(m->closets[closetCapacity - 1].equipment[8], closetCapacity);
    EXPECT_EQ(m->lifts[0].speed, 1);
    EXPECT_EQ(m->lifts[liftCapacity - 1].speed, liftCapacity);
    EXPECT_EQ(m->exactActors[0].x, 1);
    EXPECT_EQ(m->exactActors[exactActorCapacity - 1].x, exactActorCapacity);
    // 32767 of the first group, then one of the second: the rest is dropped.
    EXPECT_EQ(m->randomLocations[randomLocationCapacity - 2].type, randomLocationGroupTypes[0]);
    // The one free slot takes group 1's first record, (1, 2), with the type of the group it was
    // read in.
    EXPECT_EQ(m->randomLocations[randomLocationCapacity - 1].x, 1);
    EXPECT_EQ(m->randomLocations[randomLocationCapacity - 1].y, 2);
    EXPECT_EQ(m->randomLocations[randomLocationCapacity - 1].type, randomLocationGroupTypes[1]);
}

TEST(MissionFile, LiftsKeepOnlyTheFloorsZeroToNine) {
    struct Case {
        int32_t floorCount, firstFloor;
        int32_t keptCount, keptFirst; // 0 0: the lift is dropped
        int32_t firstKeptPosition;    // the index in the file of the position kept first
    };
    // Floors run from firstFloor for floorCount and only 0 to 9 stay: {3, -1} covers -1 to 1 and
    // keeps 0 and 1 from file position 1; {14, -2} covers -2 to 11 and keeps 0 to 9 from position
    // 2; {2, 10} and {2, INT32_MIN} keep no floor, so the lift goes.
    const Case cases[] = {
        {3, 2, 3, 2, 0},         {10, 0, 10, 0, 0},       {12, 0, 10, 0, 0}, {3, 8, 2, 8, 0},
        {3, -1, 2, 0, 1},        {14, -2, 10, 0, 2},      {2, 10, 0, 0, 0},  {-4, 0, 0, 0, 0},
        {INT32_MAX, 5, 5, 5, 0}, {2, INT32_MIN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floorCount << " floors from " << c.firstFloor);
        FileBuilder f;
        // Empty stairs and closet lists: their terminators of six and three integers.
        f.emptyHead().zeros(6).zeros(3);
        // The lift's five integers: the count, speed 7, 5, the first floor and 9.
        f.integers({c.floorCount, 7, 5, c.firstFloor, 9});
        // As many positions as the count says, capped at 20 by the test.
        int32_t written = c.floorCount < 0 ? 0 : c.floorCount > 20 ? 20 : c.floorCount;
        for (int32_t k = 0; k < written; k++) f.integers({100 + k, 200 + k});
        // {INT32_MAX, 5} keeps floors 5 to 9, five of them, starting with the first position.
        if (c.floorCount > 20) {
            // A count larger than the file: the positions end with the file, and so does the list.
            std::unique_ptr<Mission> m = readBack(f.bytes);
            EXPECT_EQ(m->lifts[0].floorCount, c.keptCount);
            EXPECT_EQ(m->lifts[0].floorPositions[0].x, 100);
            continue;
        }
        // One floor from floor 0 at (42, 43), then the lift terminator.
        f.integers({1, 0, 0, 0, 0, 42, 43}).zeros(5); // a second lift, to show the list stays in step
        f.integers({5, 6, 23, 0}).zeros(4).zeros(2 * randomLocationGroupCount);

        std::unique_ptr<Mission> m = readBack(f.bytes);
        const Lift& first = m->lifts[0];
        // When the first lift is dropped, the second moves into slot 0.
        const Lift& second = m->lifts[c.keptCount ? 1 : 0];
        if (c.keptCount) {
            EXPECT_EQ(first.floorCount, c.keptCount);
            EXPECT_EQ(first.firstFloor, c.keptFirst);
            EXPECT_EQ(first.speed, 7);
            // Kept positions are consecutive file positions from firstKeptPosition; {3, 8} keeps
            // positions 0 and 1, values 100 and 101, for floors 8 and 9.
            for (int32_t k = 0; k < liftFloorSlots; k++)
                EXPECT_EQ(first.floorPositions[k].x, k < c.keptCount ? 100 + c.firstKeptPosition + k : 0)
                    << k;
        }
        EXPECT_EQ(second.floorPositions[0].x, 42);
        EXPECT_EQ(m->exactActors[0].type, 23);
    }
}

TEST(MissionFile, TextsAndNamesBeyondTheirSlots) {
    FileBuilder f;
    // The eight integers before the texts.
    f.integers({1, 2, 3, 4, 5, 6, 7, 8});
    // Sixty briefing lines, more than the slots hold.
    for (int32_t i = 0; i < 60; i++) f.string("LINE " + std::to_string(i));
    // The line that ends the briefing.
    f.string("$");
    // A 100-character victory line, a short one, and a $ line that ends the text whatever follows
    // the $.
    f.string(std::string(100, 'V')).string("NEXT").string("$ENDS HERE");
    // firstDamagedBlock 33, 125 more integers to end the fixed part, then an empty stairs list.
    f.integer(33).zeros(25 * 5).zeros(6);
    // One closet whose 24-character name is longer than its slot, then nine equipment integers
    // ending in 4.
    f.integers({4, 5, 0}).string("A NAME OF TWENTY-FIVE...").integers({1, 2, 3, 4, 5, 1, 2, 3, 4});
    // Terminators for closets, lifts, exact actors and the 12 random-location groups.
    f.zeros(3).zeros(5).zeros(4).zeros(24);

    std::unique_ptr<Mission> m = readBack(f.bytes);
    // Slot 50 is filled, and the text's last byte stays 0 however many lines come.
    EXPECT_STREQ(line(m->texts.briefing, 50), "LINE 50");
    EXPECT_EQ(m->texts.briefing[textBytes - 1], 0);
    // Cut to 79 characters; the rest of the line is skipped.
    EXPECT_EQ(std::string(line(m->texts.victory, 0)), std::string(79, 'V'));
    EXPECT_STREQ(line(m->texts.victory, 1), "NEXT");
    // The whole slot stays zero: the $ line ended the text and stored none of itself.
    EXPECT_EQ(std::string(line(m->texts.victory, 2), lineSlotBytes), std::string(lineSlotBytes, '\0'));
    // 33 in place shows every over-long line and the terminator were consumed up to their NULs.
    EXPECT_EQ(m->parameters.firstDamagedBlock, 33);
    // Cut to 15 characters and a NUL; the equipment still reads from after the full name.
    EXPECT_STREQ(m->closets[0].name, "A NAME OF TWENT");
    EXPECT_EQ(m->closets[0].equipment[8], 4);
}

TEST(MissionFile, FileEndingEarly) {
    std::unique_ptr<Mission> full = emptyMission();
    // Distinct bytes, so a partly read integer shows which bytes came from the file.
    full->parameters.startX = 0x01020304;
    full->parameters.startY = 0x05060708;
    std::strcpy(line(full->texts.briefing, 0), "GO");
    full->closets[0] = {3, 4, 1, "SERVERS", {1, 1, 1, 1, 1, 1, 1, 1, 1}};
    full->exactActors[0] = {5, 5, 23, 0};
    const std::string bytes = fileOf(*full);
    // Offset of the closet name, to cut the file three characters into it.
    const size_t nameAt = bytes.find("SERVERS");

    struct Case {
        const char* what;
        size_t length;
    };
    const Case cases[] = {
        {"inside an integer", 6}, {"inside a text line", 33}, {"inside a closet name", nameAt + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Mission> m = emptyMission();
        // Set beforehand to show the read clears what the file does not supply: an exact actor
        // past the end and a parameter after the cut.
        m->exactActors[7].type = 9; // cleared by the read whatever the file holds
        m->parameters.victoryCondition = 99;
        readMissionFile(*m, reinterpret_cast<const uint8_t*>(bytes.data()), c.length);
        EXPECT_EQ(m->parameters.startX, 0x01020304);
        EXPECT_EQ(m->exactActors[7].type, 0);
        EXPECT_EQ(m->exactActors[0].type, 0) << "lists after the end are empty";
        // Six bytes: startX whole and startY's two low bytes, 0x0708.
        if (c.length == 6) {
            EXPECT_EQ(m->parameters.startY, 0x0708) << "the bytes that are there, then zeros";
            EXPECT_EQ(m->parameters.victoryCondition, 0);
        } else if (c.length == 33) {
            EXPECT_STREQ(line(m->texts.briefing, 0), "G") << "what was read of the line stays";
        } else {
            // The name stops at the cut; the equipment after it is zero, while x, read before the
            // name, stays 3.
            EXPECT_STREQ(m->closets[0].name, "SER");
            EXPECT_EQ(m->closets[0].equipment[0], 0);
            EXPECT_EQ(m->closets[0].x, 3);
        }
    }
}

} // namespace
