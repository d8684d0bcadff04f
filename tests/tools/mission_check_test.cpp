// qarn-mission check: the demo is clean, each kind of broken mission is found at its place with the
// right exit status, and no input makes it fail.
#include "mission/mission_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/mission_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>

namespace {

// Each test resets the editor and host and writes the game data into its working folder; a failed
// write is an ASSERT in SetUp, so the test body does not run on a broken folder.
class MissionCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
    WorkingFolder folder;
};

// Loads the mission whose files share the base path and runs every check on it. A mission that
// does not load gives an empty list, not a failure, so callers that expect one finding report a
// size of 0 instead. The loaded mission is released before the findings are returned.
std::vector<Finding> findingsOf(const std::string& base) {
    ToolMission tool;
    std::string error;
    if (!loadToolMission(base, &tool, &error)) return {};
    std::vector<Finding> findings = checkMission(tool);
    releaseToolMission(&tool);
    return findings;
}

// Runs check as the command line does, with the text report (false), and keeps only the exit
// status; what it prints is dropped.
int checkStatus(const std::string& base) {
    return runCaptured([&](std::FILE* out, std::FILE* err) {
               return runCheck({base, false}, out, err);
           })
        .status;
}

TEST_F(MissionCheck, TheDemoMissionIsClean) {
    CommandResult result = runCaptured([](std::FILE* out, std::FILE* err) {
        return runCheck({"missions/DEMO", false}, out, err);
    });
    EXPECT_EQ(result.status, 0);
    // The text report's summary line: the base path as given, then the error and warning counts.
    EXPECT_EQ(result.out, "missions/DEMO: 0 errors, 0 warnings\n");
}

// A mission changed in memory and saved with the editor's writers: what check finds, and where.
struct ValueCase {
    const char* name;
    // Applied to the demo in memory; writeChangedDemo then saves the result under the case's name.
    std::function<void(Mission&)> change;
    const char* code;
    Severity severity;
    const char* record;   // "" when the finding names none
    // -2: a cell is expected, but that coordinate is not compared (see the loop below).
    int32_t cellX, cellY; // -1: no cell
};

TEST_F(MissionCheck, FindsEachBrokenValueAtItsPlace) {
    // Each change breaks exactly one thing in the demo, because the loop asserts a single finding.
    // Index 3 of bombs is the HARD level, as the BOMBS record shows; RANDOM and START give "" for
    // the record, so theirs is not compared.
    const ValueCase cases[] = {
        {"BOMBS", [](Mission& m) { m.parameters.levelValues.bombs[3] = 65; }, "parameter-range",
         Severity::error, "parameter BOMBS HARD", -1, -1},
        {"VICTORY", [](Mission& m) { m.parameters.victoryCondition = 0; }, "parameter-range", Severity::error,
         "parameter VICTORY CONDITION", -1, -1},
        {"TYPE", [](Mission& m) { m.exactActors[3].type = 70; }, "actor-type", Severity::error,
         "exact actor 3", -2, -2},
        {"DONTUSE", [](Mission& m) { m.exactActors[3].type = 3; }, "actor-type", Severity::warning,
         "exact actor 3", -2, -2},
        {"DIRECTION", [](Mission& m) { m.exactActors[0].direction = 1024; }, "direction-range",
         Severity::error, "exact actor 0", -1, -1},
        {"ROWZERO", [](Mission& m) { m.exactActors[1].y = 0; }, "cell-zero", Severity::error, "exact actor 1",
         -2, 0},
        {"OUTSIDE", [](Mission& m) { m.exactActors[2].x = 37; }, "cell-outside", Severity::error,
         "exact actor 2", 37, -2},
        {"RANDOM", [](Mission& m) { m.randomLocations[0].y = 26; }, "cell-outside", Severity::error, "", -2,
         26},
        {"NOEND", [](Mission& m) { m.stairs[0].endX = 0; }, "stairs-without-end", Severity::error, "stairs 0",
         -2, -2},
        // Two clicks on one cell of a group make two locations; a location of another group on the
        // same cell is no repeat.
        {"REPEAT",
         [](Mission& m) {
             // Slot 200 repeats location 0 exactly, which must be found; slot 201 sits on the same
             // cell with the other of types 37 and 44 (44 when the first is 37, else 37), a
             // different group, so it must not add a second finding.
             const RandomLocation first = m.randomLocations[0];
             m.randomLocations[200] = first;
             m.randomLocations[201] = {first.x, first.y, first.type == 44 ? 37 : 44};
         },
         "random-location-repeated", Severity::warning, "random location", -2, -2},
        {"UNPLACED",
         [](Mission& m) {
             // Floor 1 of lift 0 at (0, 0) counts as unplaced; the finding has no cell (-1).
             m.lifts[0].floorPositions[1] = {0, 0};
         },
         "lift-floor-unplaced", Severity::error, "lift 0", -1, -1},
        {"EQUIP", [](Mission& m) { m.closets[1].equipment[8] = 6; }, "closet-equipment", Severity::error,
         "closet 1", -1, -1},
        {"START", [](Mission& m) { m.parameters.startY = 30; }, "start-outside", Severity::error, "", 32, 30},
        {"SERVER", [](Mission& m) { m.parameters.serverRoomRight = 40; }, "server-room-outside",
         Severity::error, "", -1, -1},
        {"BLOCKS", [](Mission& m) { m.layers[1].cells[5 * 37 + 7] = 85; }, "block-above-count",
         Severity::error, "layer 2", 7, 5},
        {"LONGLINE", [](Mission& m) { std::memset(m.texts.victory + 2 * lineSlotBytes, 'A', 45); },
         "text-line-long", Severity::warning, "victory text line 3", -1, -1},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeChangedDemo(c.name, c.change);
        std::vector<Finding> findings = findingsOf(std::string("missions/") + c.name);
        // Exactly one finding per case; on failure the first finding's message is printed to show
        // what was found instead.
        ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "" : findings[0].message);
        const Finding& f = findings[0];
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.severity, c.severity);
        // Only findings about layer cells belong to the .map file; every other case names the .mis
        // file.
        EXPECT_EQ(f.file, std::string(c.name) + (f.code == "block-above-count" ? ".map" : ".mis"));
        if (std::strlen(c.record)) {
            // rfind(c.record, 0) returns 0 only when the record starts with c.record, so "exact
            // actor 3" also matches a record that says more after it.
            EXPECT_EQ(f.record.rfind(c.record, 0), 0u) << f.record;
        }
        // Only -1 means no cell: -2 and real coordinates both require hasCell, and only
        // non-negative values are compared.
        if (c.cellX != -1) {
            EXPECT_TRUE(f.hasCell);
        }
        if (c.cellX >= 0) {
            EXPECT_EQ(f.cellX, c.cellX);
        }
        if (c.cellY >= 0) {
            EXPECT_EQ(f.cellY, c.cellY);
        }
        // Status 1 for the single finding, whether it is an error or a warning.
        EXPECT_EQ(checkStatus(std::string("missions/") + c.name), 1); // any finding, error or warning
    }
}

// Files whose bytes do not read cleanly: the finding, its file and the byte offset it names.
struct FileCase {
    const char* name;
    const char* extension;
    std::function<std::string(std::string)> change; // the demo file's bytes to the broken ones
    const char* code;
    Severity severity;
    // -3: the size of the demo's unchanged file, i.e. where the appended bytes begin.
    int64_t offset; // -1: none expected; -2: the changed file's size
};

// Returns the bytes of a .mis file: the demo with every lift cleared, then lift 0 given floorCount
// floors from firstFloor. For LIFT, 4 floors from floor 8 add up to 12, past the 10 the random
// missions of the JSON test stay within.
std::string missionWithLift(int32_t floorCount, int32_t firstFloor) {
    ToolMission demo = loadDemo();
    Mission& m = *demo.mission;
    // Clearing every lift keeps the demo's own lifts from adding findings.
    std::memset(m.lifts, 0, sizeof m.lifts);
    m.lifts[0] = {floorCount, 1, 0, firstFloor, 0, {}};
    // Every floor slot gets a place, (3, 3), (4, 3) and so on, never (0, 0), so
    // lift-floor-unplaced cannot fire beside lift-floors.
    for (int32_t k = 0; k < liftFloorSlots; k++) m.lifts[0].floorPositions[k] = {3 + k, 3};
    std::string bytes;
    writeMissionFile(m, bytes);
    releaseToolMission(&demo);
    return bytes;
}

TEST_F(MissionCheck, FindsFilesThatDoNotReadCleanly) {
    // BIGLAYER writes 600 at byte 38 + 2 * 37 * 26 = 1962 and expects the finding at that very
    // offset. SHORTINF expects only a warning, at the cut at byte 160. LIFT gives -1, so its
    // offset is not compared.
    const FileCase cases[] = {
        {"SHORTMAP", ".map", [](std::string b) { return b.substr(0, 38 + 100); }, "file-ends-early",
         Severity::error, -2},
        {"BIGLAYER", ".map", [](std::string b) { return withU32(b, 38 + 2 * 37 * 26, 600); }, "layer-size",
         Severity::error, 38 + 2 * 37 * 26},
        {"TAILMAP", ".map", [](std::string b) { return b + "xyz"; }, "trailing-bytes", Severity::warning, -3},
        {"SHORTMIS", ".mis", [](std::string b) { return b.substr(0, b.size() / 2); }, "file-ends-early",
         Severity::error, -2},
        {"TAILMIS", ".mis", [](std::string b) { return b + std::string(5, '\1'); }, "trailing-bytes",
         Severity::warning, -3},
        {"LIFT", ".mis", [](std::string) { return missionWithLift(4, 8); }, "lift-floors", Severity::error,
         -1},
        {"SHORTINF", ".inf", [](std::string b) { return b.substr(0, 160); }, "file-ends-early",
         Severity::warning, 160},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All four files are copied from the demo under the case's name and only the case's
        // extension is changed, so the finding can come only from that file.
        for (const char* extension : {".map", ".blk", ".inf", ".mis"}) {
            std::string bytes = fileBytes(std::string("missions/DEMO") + extension);
            if (std::strcmp(extension, c.extension) == 0) bytes = c.change(bytes);
            writeBytes(std::string("missions/") + c.name + extension, bytes);
        }
        const std::string changed = fileBytes(std::string("missions/") + c.name + c.extension);
        std::vector<Finding> findings = findingsOf(std::string("missions/") + c.name);
        const Finding* found = nullptr;
        // A damaged file may give several findings, so the test looks for the one with the case's
        // code and file; the last match wins.
        for (const Finding& f : findings)
            if (f.code == c.code && f.file == std::string(c.name) + c.extension) found = &f;
        ASSERT_NE(found, nullptr) << (findings.empty() ? "no finding"
                                                       : findings[0].code + ": " + findings[0].message);
        EXPECT_EQ(found->severity, c.severity);
        if (c.offset == -2) {
            EXPECT_EQ(found->offset, int64_t(changed.size()));
        }
        if (c.offset == -3) {
            EXPECT_EQ(found->offset, int64_t(fileBytes(std::string("missions/DEMO") + c.extension).size()));
        }
        if (c.offset >= 0) {
            EXPECT_EQ(found->offset, c.offset);
        }
        EXPECT_EQ(checkStatus(std::string("missions/") + c.name), 1); // any finding, error or warning
    }
}

TEST_F(MissionCheck, MissingFilesAndMissingMissions) {
    writeBytes("missions/NOINF.map", fileBytes("missions/DEMO.map"));
    writeBytes("missions/NOINF.blk", fileBytes("missions/DEMO.blk"));
    writeBytes("missions/NOINF.mis", fileBytes("missions/DEMO.mis"));
    // All three files but the .inf are present.
    EXPECT_EQ(checkStatus("missions/NOINF"), 1); // no flags: a warning
    // Without its own block set the mission takes the one its map names (DEMO.BLK): a warning; without
    // that one too, an error.
    removeFile("missions/NOINF.blk");
    EXPECT_EQ(checkStatus("missions/NOINF"), 1);
    // With DEMO.blk renamed, the block set the map names is gone as well, so the warning becomes
    // an error.
    std::filesystem::rename("missions/DEMO.blk", "missions/OTHER.blk");
    CommandResult noBlocks = runCaptured([](std::FILE* out, std::FILE* err) {
        return runCheck({"missions/NOINF", false}, out, err);
    });
    EXPECT_EQ(noBlocks.status, 1);
    // The summary uses the singular "1 error".
    EXPECT_NE(noBlocks.out.find("missions/NOINF: 1 error, "), std::string::npos) << noBlocks.out;
    CommandResult none = runCaptured([](std::FILE* out, std::FILE* err) {
        return runCheck({"missions/NONE", false}, out, err);
    });
    EXPECT_EQ(none.status, 1);
    // A base with no files at all is reported on the standard output with status 1.
    EXPECT_NE(none.out.find("no mission at missions/NONE"), std::string::npos) << none.out;
}

TEST_F(MissionCheck, JsonReportCarriesEveryFindingWithItsPlace) {
    writeChangedDemo("TWO", [](Mission& m) {
        m.exactActors[0].y = 0;
        m.texts.briefing[12 * lineSlotBytes] = 'X';
    });
    CommandResult result = runCaptured([](std::FILE* out, std::FILE* err) {
        return runCheck({"missions/TWO", true}, out, err);
    });
    EXPECT_EQ(result.status, 1);
    nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["errors"], 1);
    EXPECT_EQ(report["warnings"], 0); // line 13 is not written by the save that made the file
    ASSERT_EQ(report["findings"].size(), 1u);
    EXPECT_EQ(report["findings"][0]["code"], "cell-zero");
    EXPECT_EQ(report["findings"][0]["file"], "TWO.mis");
    // Element 1 of "cell" is the row, 0 from the change above.
    EXPECT_EQ(report["findings"][0]["cell"][1], 0);
}

// Damaged bytes anywhere in any of the files: check reports and returns, whatever they hold.
TEST_F(MissionCheck, DamagedFilesNeverStopIt) {
    // A fixed seed gives the same damage on every run.
    std::mt19937 random(1234);
    const char* const extensions[] = {".map", ".blk", ".inf", ".mis"};
    for (int32_t round = 0; round < 40; round++) {
        for (const char* extension : extensions) {
            std::string bytes = fileBytes(std::string("missions/DEMO") + extension);
            // About half the files in a round are damaged: 8 bytes at random places are
            // overwritten, and about a third of those files are also cut to a random shorter
            // length.
            if (random() % 2) {
                for (int32_t k = 0; k < 8; k++) bytes[random() % bytes.size()] = char(random());
                if (random() % 3 == 0) bytes.resize(random() % bytes.size());
            }
            writeBytes(std::string("missions/RANDOM") + extension, bytes);
        }
        int status = checkStatus("missions/RANDOM");
        // Only 0 or 1: check must report whatever it reads and return, never fail on its own.
        EXPECT_TRUE(status == 0 || status == 1);
    }
}

} // namespace
