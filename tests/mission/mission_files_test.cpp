// A mission's files as a whole: saved and loaded back, missing files skipped, saves that replace the
// old files only whole, wherever a save fails.
#include "mission/mission_files.h"

#include "mission/mission.h"
#include "platform/atomic_file.h"
#include "render/block_set.h"
#include "render/picture_encoding.h"
#include "tests/support/scenario.h"
#include "tools/fixtures/fixture_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

class MissionFiles : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        resetMission(); // as start-up leaves it
        resetAtomicFileCalls();
        std::filesystem::create_directory("missions");
        // A block set of three blocks, so the block-info table has four entries.
        writeBytes("missions/T.blk", encodeBlockSet(16, 16,
                                                    {{true, solidPicture(16, 16, 1)},
                                                     {true, solidPicture(16, 16, 2)},
                                                     {false, solidPicture(16, 16, 3)}}));
    }
    void TearDown() override {
        resetAtomicFileCalls();
        resetBlockSet();
    }

    int save(const char* base) {
        MissionFileSet files;
        encodeMissionFiles(&files);
        return writeMissionFiles(base, files);
    }

    WorkingFolder folder;
};

TEST_F(MissionFiles, SaveThenLoadGivesTheMissionBackPacked) {
    EXPECT_FALSE(loadMissionFiles("T")) << "no mission file yet";
    ASSERT_EQ(mission.blockCount, 3);
    mission.layers[0].header.xSize = 30;
    mission.layers[0].cells[29] = 3;
    mission.layers[1].cells[0] = 2;
    mission.blockInfo[3].quarter[0] = blockWall | blockObstacle;
    mission.parameters.startX = 25;
    mission.closets[5] = {2, 3, 1, "RACK", {5}};
    std::strcpy(mission.texts.briefing, "FIND THE SERVER");
    ASSERT_EQ(save("missions\\T"), 0);
    EXPECT_EQ(readFile("missions/T.inf").size(), 64u);
    EXPECT_EQ(filesIn("missions"), (std::set<std::string>{"T.blk", "T.map", "T.inf", "T.mis"}));
    // The save of F12 writes straight from the mission: the very same files.
    ASSERT_EQ(saveMissionFiles("missions\\DIRECT"), 0);
    for (const char* extension : {".map", ".inf", ".mis"})
        EXPECT_EQ(readFile(std::string("missions/DIRECT") + extension),
                  readFile(std::string("missions/T") + extension))
            << extension;

    mission.layers[0].cells[29] = 0;
    mission.blockInfo[3].quarter[0] = 0;
    mission.closets[5] = {};
    mission.parameters.startX = 1;
    ASSERT_TRUE(loadMissionFiles("T"));
    EXPECT_EQ(mission.layers[0].header.xSize, 30);
    EXPECT_EQ(mission.layers[0].cells[29], 3);
    EXPECT_EQ(mission.layers[1].cells[0], 2);
    EXPECT_EQ(mission.blockInfo[3].quarter[0], blockWall | blockObstacle);
    EXPECT_EQ(mission.parameters.startX, 25);
    EXPECT_STREQ(mission.closets[0].name, "RACK");
    EXPECT_EQ(mission.closets[0].equipment[0], 5);
    EXPECT_STREQ(mission.texts.briefing, "FIND THE SERVER");
}

TEST_F(MissionFiles, LoadSkipsWhatIsMissing) {
    ASSERT_FALSE(loadMissionFiles("T"));
    mission.layers[0].cells[0] = 7;
    mission.blockInfo[3].quarter[5] = 1;
    mission.exactActors[0] = {4, 4, 23, 0};
    ASSERT_EQ(save("missions\\T"), 0);

    // No file at all: an empty map, the block set loaded before, a table of zeros sized for it, and the
    // mission's parameters, texts and objects as they were.
    mission.parameters.startX = 77;
    EXPECT_FALSE(loadMissionFiles("NONE"));
    EXPECT_EQ(mission.layers[0].cells[0], 0);
    EXPECT_EQ(mission.layers[0].header.xSize, 20);
    EXPECT_EQ(mission.blockCount, 3);
    EXPECT_EQ(blockSet.count, 3u);
    ASSERT_NE(mission.blockInfo, nullptr);
    EXPECT_EQ(mission.blockInfo[3].quarter[5], 0);
    EXPECT_EQ(mission.parameters.startX, 77);
    EXPECT_EQ(mission.exactActors[0].type, 23);

    // Only the mission file: it is read, the layers stay as the reset left them.
    std::filesystem::rename("missions/T.mis", "missions/ONLY.mis");
    mission.exactActors[0] = {};
    EXPECT_TRUE(loadMissionFiles("ONLY"));
    EXPECT_EQ(mission.exactActors[0].type, 23);
    EXPECT_EQ(mission.parameters.startX, 10);

    // A broken block set leaves none, and so a table of one entry.
    writeBytes("missions/BROKEN.blk", std::string(5, '\xFF'));
    loadMissionFiles("BROKEN");
    EXPECT_EQ(mission.blockCount, 0);
    MissionFileSet files;
    encodeMissionFiles(&files);
    EXPECT_TRUE(files.hasBlockInfo);
    EXPECT_EQ(files.blockInfo.size(), 16u);
}

TEST_F(MissionFiles, WithoutATableNoBlockInfoFileIsWritten) {
    ASSERT_EQ(mission.blockInfo, nullptr);
    MissionFileSet files;
    encodeMissionFiles(&files);
    EXPECT_FALSE(files.hasBlockInfo);
    EXPECT_EQ(files.map.size(), 1114u);
    EXPECT_EQ(files.mission.size(), 728u);
    ASSERT_EQ(writeMissionFiles("missions\\EMPTY", files), 0);
    ASSERT_EQ(saveMissionFiles("missions\\DIRECT"), 0);
    EXPECT_EQ(filesIn("missions"),
              (std::set<std::string>{"T.blk", "EMPTY.map", "EMPTY.mis", "DIRECT.map", "DIRECT.mis"}));
    EXPECT_EQ(readFile("missions/DIRECT.map"), files.map);
}

TEST_F(MissionFiles, SaveToAMissingFolderWritesNothing) {
    EXPECT_EQ(save("nowhere\\T"), 2);
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
    EXPECT_EQ(filesIn("."), (std::set<std::string>{"missions"}));
}

TEST_F(MissionFiles, SaveReplacesAFileInTheCaseItHas) {
    std::filesystem::rename("missions", "Missions");
    writeBytes("Missions/demo.Map", "old");
    ASSERT_EQ(save("missions\\DEMO"), 0);
    EXPECT_EQ(filesIn("Missions"), (std::set<std::string>{"T.blk", "demo.Map", "DEMO.mis"}));
    EXPECT_EQ(readFile("Missions/demo.Map").size(), 1114u);
}

// ---- Failures at each step of a save

struct Failure {
    const char* step;
    int32_t call; // which call of the step fails, from 1
};

Failure failure;
int32_t callsSoFar;
AtomicFileCalls realCalls;

bool failsNow(const char* step) {
    if (std::strcmp(step, failure.step) != 0) return false;
    return ++callsSoFar == failure.call;
}

int failingCreate(const char* path) {
    if (failsNow("create")) return errno = EACCES, -1;
    return realCalls.create(path);
}
long failingWrite(int file, const void* bytes, size_t count) {
    if (failsNow("write")) return errno = EIO, -1;
    // A full disk: part of the file goes in, then there is no room.
    if (std::strcmp(failure.step, "full disk") == 0 && ++callsSoFar >= failure.call) {
        if (callsSoFar > failure.call) return errno = ENOSPC, -1;
        return realCalls.write(file, bytes, count / 2);
    }
    return realCalls.write(file, bytes, count);
}
int failingFlush(int file) {
    if (failsNow("flush")) return errno = EIO, -1;
    return realCalls.flush(file);
}
int failingClose(int file) {
    if (failsNow("close")) {
        realCalls.close(file);
        return errno = EIO, -1;
    }
    return realCalls.close(file);
}
int failingRename(const char* from, const char* to) {
    if (failsNow("rename")) return errno = EXDEV, -1;
    return realCalls.rename(from, to);
}

TEST_F(MissionFiles, AFailedSaveLeavesTheOldFilesWhole) {
    ASSERT_FALSE(loadMissionFiles("T"));
    ASSERT_EQ(save("missions\\T"), 0);
    const char* names[] = {"missions/T.map", "missions/T.inf", "missions/T.mis"};
    std::string old[3];
    for (int32_t i = 0; i < 3; i++) old[i] = readFile(names[i]);
    const std::set<std::string> oldListing = filesIn("missions");
    // What the next save would write: different from the old files in every one of them.
    mission.layers[0].cells[0] = 1;
    mission.blockInfo[0].quarter[0] = 1;
    mission.parameters.startX = 1;
    MissionFileSet next;
    encodeMissionFiles(&next);

    realCalls = atomicFileCalls;
    atomicFileCalls = {failingCreate, failingWrite,  failingFlush,
                       failingClose,  failingRename, realCalls.flushFolder};
    for (bool direct : {false, true})
        for (const char* step : {"create", "write", "full disk", "flush", "close", "rename"}) {
            // The direct save writes the map in seven pieces (names, three headers, two layers' cells), then
            // the two other files: nine writes.
            bool writing = std::strcmp(step, "write") == 0 || std::strcmp(step, "full disk") == 0;
            for (int32_t call = 1; call <= (direct && writing ? 9 : 3); call++) {
                SCOPED_TRACE(testing::Message() << (direct ? "saveMissionFiles: " : "writeMissionFiles: ")
                                                << step << " fails at call " << call);
                failure = {step, call};
                callsSoFar = 0;
                int failed =
                    direct ? saveMissionFiles("missions\\T") : writeMissionFiles("missions\\T", next);

                EXPECT_EQ(filesIn("missions"), oldListing) << "no temporary file is left";
                const std::string written[3] = {next.map, next.blockInfo, next.mission};
                for (int32_t i = 0; i < 3; i++) {
                    // Every write fails before the renames, so no file is replaced; a failed rename keeps
                    // only its own file old.
                    bool replaced = std::strcmp(step, "rename") == 0 && i != call - 1;
                    EXPECT_EQ(readFile(names[i]), replaced ? written[i] : old[i]) << names[i];
                    writeBytes(names[i], old[i]);
                }
                EXPECT_EQ(failed, std::strcmp(step, "rename") == 0 ? 1 : 3);
            }
        }
}

} // namespace
