// qarn-mission dump and load: the JSON form gives back the very same files, for the demo and for
// random missions; JSON that breaks the format is refused with the member named and nothing written.
#include "mission/mission_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/mission_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <random>

namespace {

// Same set-up as the other mission tool tests: editor and host reset, game data written into the
// test's folder.
class MissionJson : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
    WorkingFolder folder;
};

// With no output path the JSON goes to the captured standard output, which the round-trip test
// compares with a dump written to a file.
CommandResult dump(const std::string& mission, const std::string& output = "") {
    return runCaptured([&](std::FILE* out, std::FILE* err) { return runDump({mission, output}, out, err); });
}

// Reads the JSON file and writes the mission at the given base; runLoad gets only the error
// stream, so out stays empty.
CommandResult load(const std::string& json, const std::string& mission) {
    return runCaptured([&](std::FILE*, std::FILE* err) { return runLoad({json, mission}, err); });
}

// A mission of random values everywhere the formats have room, written with the editor's writers,
// with a block set of as many blocks as its block-info table describes.
void writeRandomMission(const std::string& base, uint32_t seed) {
    std::mt19937 random(seed);
    // any gives the whole int32 range, upTo(n) gives 0..n inclusive, and text writes length bytes
    // of 1..255, never a NUL.
    auto any = [&] { return int32_t(random()); };
    auto upTo = [&](uint32_t n) { return int32_t(random() % (n + 1)); };
    auto text = [&](char* out, int32_t length) {
        for (int32_t i = 0; i < length; i++) out[i] = char(1 + random() % 255);
    };
    Mission* m = newToolMission();
    for (Layer& layer : m->layers) {
        // Layers of up to 30 by 30 cells; only the first xSize * ySize cells get values.
        layer.header = {upTo(30), upTo(30), int8_t(any()), int8_t(any()), uint8_t(any()), uint8_t(any())};
        for (int32_t i = 0; i < layer.header.xSize * layer.header.ySize; i++)
            layer.cells[i] = uint16_t(any());
    }
    text(m->mapHeaderNames.blockFileName, upTo(12));
    m->mapHeaderNames.reservedName[upTo(12)] = char(any()); // bytes after the name's NUL
    m->blockCount = upTo(40);
    // calloc of blockCount + 1 entries, and the loop fills all of them (n runs to blockCount
    // inclusive); the block set below gets blockCount blocks.
    m->blockInfo = static_cast<BlockInfo*>(std::calloc(size_t(m->blockCount) + 1, sizeof(BlockInfo)));
    for (int32_t n = 0; n <= m->blockCount; n++)
        for (uint8_t& q : m->blockInfo[n].quarter) q = uint8_t(any());
    int32_t* values = &m->parameters.startX;
    // Fills the parameters as a run of 4-byte words starting at startX, sizeof / 4 of them.
    for (size_t i = 0; i < sizeof m->parameters / 4; i++) values[i] = any();
    for (char* t : {m->texts.briefing, m->texts.victory})
        for (int32_t line = 0; line < 10; line++) text(t + line * lineSlotBytes, upTo(79));
    for (int32_t i = upTo(20); i > 0; i--)
        m->stairs[upTo(255)] = {1 + upTo(500), 1 + upTo(500), any(), any(), any(), any()};
    for (int32_t i = upTo(10); i > 0; i--) {
        NetworkCloset& c = m->closets[upTo(63)];
        c = {1 + upTo(500), 1 + upTo(500), any(), {}, {}};
        text(c.name, upTo(15));
        for (int32_t& e : c.equipment) e = any();
    }
    for (int32_t i = upTo(10); i > 0; i--) {
        Lift& l = m->lifts[upTo(63)];
        // floorCount is 1..10 and firstFloor 0..10 - floorCount, so their sum never exceeds 10: 10
        // floors start at floor 0, 3 floors at floor 7 at the highest.
        l.floorCount = 1 + upTo(9);
        l.firstFloor = upTo(uint32_t(10 - l.floorCount));
        l.speed = any();
        l.startDelay = any();
        l.reserved = any();
        for (LiftFloorPosition& p : l.floorPositions) p = {any(), any()};
    }
    // Type 1..101, never 0, which a load refuses.
    for (int32_t i = upTo(100); i > 0; i--) m->exactActors[upTo(2047)] = {any(), any(), 1 + upTo(100), any()};
    const int32_t types[] = {37, 44, 61, 38, 39, 40, 57, 46, 63, 42, 28, 23};
    // upTo(11) picks any of the 12 types, for any of the 32768 slots.
    for (int32_t i = upTo(300); i > 0; i--) m->randomLocations[upTo(32767)] = {any(), any(), types[upTo(11)]};
    writeMissionAt(*m, base);
    // blockCount solid 16 x 16 blocks of colour 3.
    std::vector<BlockSource> blocks(size_t(m->blockCount), BlockSource{true, solidPicture(16, 16, 3)});
    writeBytes(base + ".blk", encodeBlockSet(16, 16, blocks));
    freeToolMission(m);
}

// The .blk is left out because a load never writes one. An empty file ends the comparison at once,
// since ASSERT returns from this function.
void expectSameFiles(const std::string& a, const std::string& b) {
    for (const char* extension : {".map", ".inf", ".mis"}) {
        SCOPED_TRACE(extension);
        const std::string bytes = fileBytes(a + extension);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == fileBytes(b + extension));
    }
}

TEST_F(MissionJson, LoadOfADumpWritesTheSameFiles) {
    std::vector<std::string> missions = {"missions/DEMO"};
    // Seeds 1 to 12, fixed, so the random missions are the same on every run.
    for (uint32_t seed = 1; seed <= 12; seed++) {
        missions.push_back("missions/RANDOM" + std::to_string(seed));
        writeRandomMission(missions.back(), seed);
    }
    for (const std::string& mission : missions) {
        SCOPED_TRACE(mission);
        CommandResult first = dump(mission, "mission.json");
        ASSERT_EQ(first.status, 0) << first.err;
        // A dump of a file the editor would write differently notes it on the error stream, so
        // empty err shows each file matches the editor's layout.
        EXPECT_EQ(first.err, ""); // every file is as the editor writes it
        CommandResult loaded = load("mission.json", "missions/COPY");
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        expectSameFiles(mission, "missions/COPY");
        // The same mission gives the same text, from the original and from the copy alike.
        writeBytes("missions/COPY.blk", fileBytes(mission + ".blk"));
        // A dump to standard output must equal, byte for byte, the dump written to mission.json.
        EXPECT_EQ(dump(mission).out, fileBytes("mission.json"));
        EXPECT_EQ(dump("missions/COPY").out, fileBytes("mission.json"));
    }
}

TEST_F(MissionJson, ALoadNamesTheValuesTheEditorCannotUse) {
    // The files are written as the JSON gives them, and check's errors are said, with their places.
    CommandResult demo = dump("missions/DEMO");
    ASSERT_EQ(demo.status, 0) << demo.err;
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(demo.out);
    writeBytes("demo.json", demo.out);
    CommandResult clean = load("demo.json", "missions/CLEAN");
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.err, "");
    // Type 999 and direction 2000 still load (status 0); check's errors are printed on the error
    // stream and the files are written.
    json["mission"]["exactActors"][0]["type"] = 999;
    json["mission"]["exactActors"][1]["direction"] = 2000;
    writeBytes("odd.json", json.dump(2));
    CommandResult odd = load("odd.json", "missions/ODD");
    ASSERT_EQ(odd.status, 0) << odd.err;
    // The cell in the expected message is actor 0's own, read from the JSON.
    const int x = json["mission"]["exactActors"][0]["x"], y = json["mission"]["exactActors"][0]["y"];
    EXPECT_NE(odd.err.find("error: ODD.mis, exact actor 0, cell (" + std::to_string(x) + ", " +
                           std::to_string(y) + "): type 999 is outside the actor types"),
              std::string::npos)
        << odd.err;
    EXPECT_NE(odd.err.find("exact actor 1: the direction 2000 is outside 0..1023 [direction-range]"),
              std::string::npos)
        << odd.err;
    EXPECT_FALSE(fileBytes("missions/ODD.mis").empty());
}

TEST_F(MissionJson, ALoadCountsItsWritesOfTheRandomLocations) {
    // The random actor overlay works its picture out again only when the count of these writes moves.
    CommandResult demo = dump("missions/DEMO");
    ASSERT_EQ(demo.status, 0) << demo.err;
    Mission* m = newToolMission();
    MissionJsonParts parts;
    std::string error;
    // The counter of writes to the random locations, read before the load so any increase shows.
    const uint64_t before = m->randomLocationWrites;
    ASSERT_TRUE(missionFromJson(demo.out, *m, &parts, &error)) << error;
    EXPECT_GT(m->randomLocationWrites, before);
    // Location 0 belongs to group 0 and holds that group's type.
    EXPECT_EQ(m->randomLocations[0].type, randomLocationGroupTypes[0]);
    freeToolMission(m);
}

TEST_F(MissionJson, OneFileAloneForGitTextconv) {
    for (const char* extension : {".map", ".inf", ".mis"}) {
        SCOPED_TRACE(extension);
        // Giving one file with its extension dumps that file alone.
        CommandResult one = dump(std::string("missions/DEMO") + extension);
        ASSERT_EQ(one.status, 0) << one.err;
        nlohmann::json j = nlohmann::json::parse(one.out);
        EXPECT_EQ(j.size(), 2u); // the format and the one file
        writeBytes("one.json", one.out);
        ASSERT_EQ(load("one.json", "missions/ONE").status, 0);
        // A load of a one-file dump writes just that file, equal to the demo's.
        EXPECT_TRUE(fileBytes(std::string("missions/ONE") + extension) ==
                    fileBytes(std::string("missions/DEMO") + extension));
    }
}

TEST_F(MissionJson, NotesFilesTheEditorWouldWriteDifferently) {
    // The map gets two trailing bytes; the dump still succeeds but warns on the error stream.
    writeBytes("missions/TAIL.map", fileBytes("missions/DEMO.map") + "xx");
    writeBytes("missions/TAIL.mis", fileBytes("missions/DEMO.mis"));
    CommandResult result = dump("missions/TAIL");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("missions/TAIL.map is not laid out as the editor saves it"), std::string::npos)
        << result.err;
}

TEST_F(MissionJson, RefusesJsonThatBreaksTheFormatNamingTheMember) {
    ASSERT_EQ(dump("missions/DEMO", "demo.json").status, 0);
    const nlohmann::ordered_json demo = nlohmann::ordered_json::parse(fileBytes("demo.json"));
    using Change = std::function<void(nlohmann::ordered_json&)>;
    struct Case {
        const char* name;
        Change change;
        const char* message;
    };
    // Worked numbers: a row of layer 1 must have 37 entries and losing one leaves 36; 4294967296
    // is 2^32, one past 32 bits; firstFloor 9 gives a sum of 11, so the demo's lift 0 has 2
    // floors; 16 characters are one more than a closet name holds; the wide character is a UTF-8
    // character above U+00FF.
    const Case cases[] = {
        {"cell above 65535", [](auto& j) { j["map"]["layers"][0]["cells"][2][3] = 70000; },
         "map.layers[0].cells[2][3]: 70000 is outside 0..65535"},
        {"short row", [](auto& j) { j["map"]["layers"][1]["cells"][4].erase(0); },
         "map.layers[1].cells[4]: expected 37 entries, found 36"},
        {"layer too wide", [](auto& j) { j["map"]["layers"][2]["xSize"] = 521; },
         "map.layers[2].xSize: 521 is outside 0..520"},
        {"missing member", [](auto& j) { j["mission"]["parameters"].erase("startY"); },
         "mission.parameters: the member \"startY\" is missing"},
        {"unknown member", [](auto& j) { j["mission"]["stairs"][0]["via"] = 1; },
         "mission.stairs[0]: unknown member \"via\""},
        {"not a number", [](auto& j) { j["mission"]["parameters"]["levelValues"]["bombs"][2] = "3"; },
         "mission.parameters.levelValues.bombs[2]: expected an integer"},
        {"above 32 bits", [](auto& j) { j["mission"]["exactActors"][1]["direction"] = 4294967296; },
         "mission.exactActors[1].direction: 4294967296 is outside"},
        {"lift above floor 9", [](auto& j) { j["mission"]["lifts"][0]["firstFloor"] = 9; },
         "mission.lifts[0]: floorCount + firstFloor is 11"},
        {"dollar line", [](auto& j) { j["mission"]["briefing"][1] = "$5 A DAY"; },
         "mission.briefing[1]: a line cannot start"},
        {"long closet name", [](auto& j) { j["mission"]["closets"][0]["name"] = "SIXTEEN LETTERS!"; },
         "mission.closets[0].name: has 16 characters, at most 15 fit"},
        {"type 0 actor", [](auto& j) { j["mission"]["exactActors"][0]["type"] = 0; },
         "mission.exactActors[0].type: type 0"},
        {"groups swapped",
         [](auto& j) { std::swap(j["mission"]["randomLocations"][0], j["mission"]["randomLocations"][1]); },
         "mission.randomLocations[0].type: group 0 holds type 37, not 44"},
        {"wide character", [](auto& j) { j["mission"]["victory"][0] = "\xe2\x82\xac"; },
         "mission.victory[0]: holds a character above U+00FF"},
        {"wrong format", [](auto& j) { j["format"] = "qarn-mission 2"; },
         "format: expected \"qarn-mission 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of the demo for each case, so every case breaks one member only.
        nlohmann::ordered_json j = demo;
        c.change(j);
        writeBytes("broken.json", j.dump());
        CommandResult result = load("broken.json", "missions/COPY");
        EXPECT_EQ(result.status, exitFailed);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // A refused load writes none of the three files; each reads as empty below.
        EXPECT_NE(result.err.find("nothing was written"), std::string::npos);
        for (const char* extension : {".map", ".inf", ".mis"})
            EXPECT_EQ(fileBytes(std::string("missions/COPY") + extension), "");
    }
    // -0 is a JSON integer like any other: the cell holds 0.
    std::string minusZero = fileBytes("demo.json");
    // The first "[31, 18" in the dump has its "[31" turned into "[-0", so that cell reads -0.
    minusZero.replace(minusZero.find("[31, 18"), 3, "[-0");
    writeBytes("zero.json", minusZero);
    ASSERT_EQ(load("zero.json", "missions/ZERO").status, 0);
    // The low 16 bits of the word at byte 38 of the map, where that cell is expected, must be 0.
    EXPECT_EQ(getU32(fileBytes("missions/ZERO.map"), 38) & 0xFFFF, 0u);

    // The first 500 bytes of the dump are not whole JSON, so the load reports a parse error.
    writeBytes("broken.json", fileBytes("demo.json").substr(0, 500));
    CommandResult cut = load("broken.json", "missions/COPY");
    EXPECT_EQ(cut.status, exitFailed);
    EXPECT_NE(cut.err.find("not JSON: "), std::string::npos) << cut.err;
}

// A mission written from JSON writes its map, block info and mission file, never a block set: under a
// new name it takes the block set its map names, as a save does; an existing one stays as it is.
TEST_F(MissionJson, LoadWritesNoBlockSet) {
    ASSERT_EQ(dump("missions/DEMO", "demo.json").status, 0);
    CommandResult copied = load("demo.json", "missions/COPY");
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.err, "");
    for (const char* extension : {".map", ".inf", ".mis"})
        EXPECT_TRUE(std::filesystem::exists(std::string("missions/COPY") + extension)) << extension;
    // Under the new name no block set is written.
    EXPECT_FALSE(std::filesystem::exists("missions/COPY.blk"));

    // An existing block set, whatever its bytes, is left untouched by the load.
    writeBytes("missions/KEPT.blk", "their own");
    ASSERT_EQ(load("demo.json", "missions/KEPT").status, 0);
    EXPECT_EQ(fileBytes("missions/KEPT.blk"), "their own");
}

// The largest dump is the dump of the widest mission at the formats' capacities, counted exactly; a JSON
// file larger than twice that is refused before it is read, at once.
TEST_F(MissionJson, JsonLargerThanTwiceTheLargestDumpIsRefusedUnread) {
    Mission* widest = newToolMission();
    ASSERT_NE(widest, nullptr);
    // Both layer sides at layerSide, 65536, and every random location slot filled.
    fillWidestMission(*widest, layerSide, layerSide, 65536, randomLocationCapacity);
    const std::string dumped = missionToJson(*widest, MissionJsonParts());
    freeToolMission(widest);
    // The size is counted exactly, so it must match the real dump to the byte.
    EXPECT_EQ(dumped.size(), largestMissionDump());
    EXPECT_EQ(missionJsonSizeLimit(), 2 * largestMissionDump());

    writeBytes("huge.json", "{");
    // The file is "{" padded with zero bytes to one byte over the limit; it must be refused by its
    // size before any parse.
    std::filesystem::resize_file("huge.json", missionJsonSizeLimit() + 1);
    CommandResult refused = load("huge.json", "missions/HUGE");
    EXPECT_EQ(refused.status, exitFailed);
    EXPECT_NE(
        refused.err.find("huge.json is larger than " + std::to_string(missionJsonSizeLimit()) + " bytes"),
        std::string::npos)
        << refused.err;
    // Nothing is written for a refused file.
    EXPECT_FALSE(std::filesystem::exists("missions/HUGE.map"));
}

} // namespace
