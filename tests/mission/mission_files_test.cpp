// A mission's files as a whole: saved and loaded back, missing files skipped, saves that replace the
// old files only whole, wherever a save fails.
#include "mission/mission_files.h"

#include "mission/mission.h"
#include "platform/atomic_file.h"
#include "render/block_set.h"
#include "render/picture_encoding.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/child_process.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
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

// The companion writes part of a mission (the JSON held only a map) and a block set packed for it in
// the same piece of work: exactly those files, none of the others, and no save would write that set.
TEST_F(MissionFiles, APartOfAMissionIsWrittenWithABlockSetAndNothingElse) {
    mission.layers[0].header.xSize = 12;
    MissionFileSet files;
    encodeMissionFileParts(mission, true, false, false, &files);
    files.hasBlockSet = true;
    files.blockSetFile = "BLOCKS";
    EXPECT_EQ(missionFilePaths("missions/P", files),
              (std::vector<std::string>{"missions/P.map", "missions/P.blk"}));
    ASSERT_EQ(writeMissionFiles("missions\\P", files), 0);
    EXPECT_EQ(filesIn("missions"), (std::set<std::string>{"T.blk", "P.map", "P.blk"}));
    EXPECT_EQ(readFile("missions/P.blk"), "BLOCKS");
    EXPECT_EQ(readFile("missions/P.map"), files.map);
    EXPECT_FALSE(missionWritesFiles(files));
}

// The block set a map names: its header's name up to the NUL, all 13 bytes when it has none.
TEST_F(MissionFiles, TheBlockSetAMapNamesEndsAtItsNul) {
    std::memcpy(mission.mapHeaderNames.blockFileName, "DEMO.BLK\0XYZ", 13);
    EXPECT_EQ(blockSetNamedByMap(mission), "DEMO.BLK");
    std::memset(mission.mapHeaderNames.blockFileName, 'N', nameBytes);
    EXPECT_EQ(blockSetNamedByMap(mission), std::string(nameBytes, 'N'));
    mission.mapHeaderNames.blockFileName[0] = 0;
    EXPECT_EQ(blockSetNamedByMap(mission), "");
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

// ---- Failures and crashes at each step of a save

// Every call a replacement makes, counted; the call numbered `at` fails (or, in a child process, ends it
// abruptly).
struct InjectedFault {
    int32_t at;
    bool kill;
    int32_t calls;
    char failedCall[16];
};
InjectedFault fault;
AtomicFileCalls realCalls;

bool faultNow(const char* call) {
    if (++fault.calls != fault.at) return false;
    std::snprintf(fault.failedCall, sizeof fault.failedCall, "%s", call);
    if (fault.kill) endThisProcessAbruptly();
    errno = EIO;
    return true;
}

constexpr AtomicFileCalls faultyCalls = {
    [](const char* path) { return faultNow("create") ? -1 : realCalls.create(path); },
    [](int file, const void* bytes, size_t count) -> long {
        return faultNow("write") ? -1 : realCalls.write(file, bytes, count);
    },
    [](int file) { return faultNow("flush") ? -1 : realCalls.flush(file); },
    [](int file) {
        if (!faultNow("close")) return realCalls.close(file);
        realCalls.close(file);
        return -1;
    },
    [](const char* from, const char* to) { return faultNow("rename") ? -1 : realCalls.rename(from, to); },
    [](const char* folder) { return faultNow("flushFolder") ? -1 : realCalls.flushFolder(folder); },
    [](const char* existing, const char* name) {
        return faultNow("link") ? -1 : realCalls.link(existing, name);
    },
    [](const char* path) { return faultNow("unlink") ? -1 : realCalls.unlink(path); },
    [](const char* path, FileState* state) { return realCalls.status(path, state); },
    [](const char* folder) { return realCalls.lockFolder(folder); },
    [](int handle) { realCalls.unlockFolder(handle); },
    [](long process) { return realCalls.processExists(process); },
};

const char* const extensions[] = {".map", ".inf", ".mis", ".blk"};

// The mission a killed save writes, saved beforehand under state\NEXT, for the child process to load.
constexpr const char* killedSaveState = "state\\NEXT";

// A save of the mission at missions\NAME killed at a call, in a process of its own: "NAME AT". The
// result is 0 when the save finished, as the parent then expects the new set.
int killedSave(const std::string& argument) {
    char name[16] = {};
    int at = 0;
    if (std::sscanf(argument.c_str(), "%15s %d", name, &at) != 2) return 2;
    if (!loadMissionFilesInto(mission, killedSaveState, nullptr)) return 3;
    realCalls = atomicFileCalls;
    fault = {at, true, 0, ""};
    atomicFileCalls = faultyCalls;
    return saveMissionFiles((std::string("missions\\") + name).c_str()) == 0 ? 0 : 1;
}
const bool killedSaveKnown = registerChildBody("killed-save", killedSave);

// The mission files at missions/NAME, "" for each that is missing.
std::vector<std::string> missionFilesOf(const char* name) {
    std::vector<std::string> files;
    for (const char* extension : extensions) {
        std::string path = std::string("missions/") + name + extension;
        files.push_back(std::filesystem::exists(path) ? readFile(path) : "");
    }
    return files;
}

void putMissionFiles(const char* name, const std::vector<std::string>& files) {
    for (size_t i = 0; i < files.size(); i++) {
        std::string path = std::string("missions/") + name + extensions[i];
        if (files[i].empty())
            std::filesystem::remove(path);
        else
            writeBytes(path, files[i]);
    }
}

// What happens to the folder between a killed save and the next load.
enum class Meanwhile {
    nothing,
    recordDamaged, // the commit record loses its last byte
    filesRestored, // the designer puts the old files back from a backup (new files, as git writes them)
    recordForged,  // the record is made to name another mission's file (as a received folder could)
    renameRefused, // the load cannot rename a new file over its target
};

// The files a settle set aside under visible names ("T.map.unfinished-123-4", "T.map.before-123-5").
std::vector<std::string> setAsideFiles() {
    std::vector<std::string> names;
    for (const std::string& name : filesIn("missions"))
        if (name.find(".unfinished-") != std::string::npos || name.find(".before-") != std::string::npos)
            names.push_back(name);
    return names;
}

// The index in extensions of a file name's extension ("T.map.unfinished-1-2" -> 0).
size_t extensionIndexOf(const std::string& name) {
    for (size_t i = 0; i < 4; i++)
        if (name.find(extensions[i]) != std::string::npos) return i;
    return 4;
}

// A commit record with its first target renamed, its checksum made whole again: a forgery a
// checksum cannot catch.
void forgeRecord(const std::string& path, const std::string& target, const std::string& forged) {
    std::string text = readFile(path);
    const size_t at = text.find('\n' + target + '\0');
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, target.size(), forged);
    text.resize(text.size() - 13); // "crc XXXXXXXX\n"
    char sum[16];
    std::snprintf(sum, sizeof sum, "crc %08x\n", checksum32(text.data(), text.size()));
    writeBytes(path, text + sum);
}

// A save that fails at any call (a write, a flush, a link, a rename, ...) or is killed there leaves the
// old set or the new set whole, and what it says is true; the next load leaves no temporary file. Over
// an existing mission, and under a new name, where no block set is written. After a kill, the next load
// also meets a damaged record (it undoes the save: the old set, the new files set aside), files restored
// since (the record is set aside, the restored files stay), a forged record (refused: nothing renamed or
// removed) and a rename that fails (undone, as for a damaged record).
TEST_F(MissionFiles, ASaveInterruptedAtAnyCallLeavesTheOldSetOrTheNewOneWhole) {
    ASSERT_FALSE(loadMissionFiles("T"));
    ASSERT_EQ(saveMissionFiles("missions\\T"), 0);
    const std::vector<std::string> oldT = missionFilesOf("T"), noFiles(4);
    mission.layers[0].cells[0] = 1;
    mission.blockInfo[0].quarter[0] = 1;
    mission.parameters.startX = 1;
    ASSERT_EQ(saveMissionFiles("missions\\EXPECTED"), 0);
    std::vector<std::string> newSet = missionFilesOf("EXPECTED");
    for (const char* extension : extensions)
        std::filesystem::remove(std::string("missions/EXPECTED") + extension);
    ASSERT_EQ(newSet[3], "") << "a save writes no block set";
    std::filesystem::create_directory("state");
    ASSERT_EQ(saveMissionFiles(killedSaveState), 0);
    std::filesystem::copy_file("missions/T.blk", "state/NEXT.blk");
    std::vector<std::string> newT = newSet;
    newT[3] = oldT[3];
    writeBytes("missions/OTHER.map", "another mission's map");
    const std::set<std::string> listing = filesIn("missions");
    realCalls = atomicFileCalls;

    struct Target {
        const char* name;
        std::vector<std::string> before, after;
    } targets[] = {{"T", oldT, newT}, {"NEW", noFiles, newSet}};
    std::set<std::pair<Meanwhile, SettleResult>> seen; // so that no case passes without being met
    for (const Target& target : targets)
        for (bool kill : {false, true}) {
            bool finished = false;
            for (int32_t at = 1; !finished && at < 200; at++)
                for (Meanwhile meanwhile :
                     {Meanwhile::nothing, Meanwhile::recordDamaged, Meanwhile::filesRestored,
                      Meanwhile::recordForged, Meanwhile::renameRefused}) {
                    if (meanwhile != Meanwhile::nothing && (!kill || finished)) break;
                    if (meanwhile == Meanwhile::filesRestored && target.before == noFiles) continue;
                    SCOPED_TRACE(testing::Message() << target.name << (kill ? ": killed" : ": failing")
                                                    << " at call " << at << ", then " << int(meanwhile));
                    putMissionFiles(target.name, target.before);
                    fault = {at, kill, 0, ""};
                    const std::string base = std::string("missions\\") + target.name;
                    const std::string record = std::string("missions/.") + target.name + ".commit";
                    ReplaceOutcome outcome = {};
                    int failed = -1;
                    if (kill) {
                        ASSERT_TRUE(killedSaveKnown);
                        ChildProcess child;
                        ASSERT_TRUE(startChild(&child, "killed-save",
                                               std::string(target.name) + " " + std::to_string(at)));
                        int result = -1;
                        finished = waitForChild(&child, &result);
                        if (finished) {
                            EXPECT_EQ(result, 0);
                        }
                    } else {
                        atomicFileCalls = faultyCalls;
                        failed = saveMissionFiles(base.c_str(), &outcome);
                        atomicFileCalls = realCalls;
                        finished = fault.calls < at;
                        SCOPED_TRACE(fault.failedCall);
                        // What it says is true: all replaced, or none.
                        const std::vector<std::string> now = missionFilesOf(target.name);
                        if (outcome.problem == ReplaceProblem::unfinished) {
                            EXPECT_NE(replaceProblemText(outcome).find("finishes"), std::string::npos);
                        } else if (failed == 0) {
                            EXPECT_EQ(now, target.after);
                        } else {
                            EXPECT_NE(outcome.problem, ReplaceProblem::none);
                            EXPECT_FALSE(replaceProblemText(outcome).empty());
                            EXPECT_EQ(now, target.before);
                        }
                    }

                    const bool recordLeft = std::filesystem::exists(record);
                    CommitEntry entries[commitEntryLimit];
                    int32_t entryCount = 0;
                    const bool recordWhole =
                        recordLeft && readCommitRecord(readFile(record), entries, &entryCount);
                    std::map<std::string, std::string> untouched;
                    if (meanwhile == Meanwhile::recordDamaged && recordLeft) {
                        const std::string text = readFile(record);
                        writeBytes(record, text.substr(0, text.size() - 1));
                    } else if (meanwhile == Meanwhile::filesRestored) {
                        for (size_t i = 0; i < 4; i++) {
                            writeBytes("missions/restored", target.before[i]);
                            std::filesystem::rename("missions/restored",
                                                    std::string("missions/") + target.name + extensions[i]);
                        }
                    } else if (meanwhile == Meanwhile::recordForged && recordWhole) {
                        forgeRecord(record, std::string(target.name) + ".map", "OTHER.map");
                        for (const std::string& name : filesIn("missions"))
                            untouched[name] = readFile("missions/" + name);
                    } else if (meanwhile == Meanwhile::renameRefused) {
                        // Only a rename over a target fails: setting files aside still works.
                        atomicFileCalls.rename = [](const char* from, const char* to) {
                            if (std::strstr(from, ".saving-") && !std::strstr(to, ".unfinished-")) {
                                errno = EIO;
                                return -1;
                            }
                            return realCalls.rename(from, to);
                        };
                    }

                    // The next load settles the interrupted work first: a whole set, no temporary file.
                    SettleReport report;
                    const bool whole = settleFiles(base.c_str(), extensions, 4, &report);
                    atomicFileCalls = realCalls;
                    const std::vector<std::string> settled = missionFilesOf(target.name);
                    seen.insert({meanwhile, report.result});
                    if (meanwhile == Meanwhile::recordForged && recordWhole) {
                        EXPECT_FALSE(whole);
                        EXPECT_EQ(report.result, SettleResult::refused);
                        EXPECT_NE(report.text.find(record), std::string::npos) << report.text;
                        EXPECT_NE(report.text.find("OTHER.map"), std::string::npos) << report.text;
                        std::map<std::string, std::string> now;
                        for (const std::string& name : filesIn("missions"))
                            now[name] = readFile("missions/" + name);
                        EXPECT_EQ(now, untouched) << "nothing renamed or removed";
                        // The designer removes the record; the next load clears what the killed save left.
                        std::filesystem::remove(record);
                        ASSERT_TRUE(settleFiles(base.c_str(), extensions, 4));
                        continue;
                    }
                    ASSERT_TRUE(whole) << report.text;
                    const bool undone = report.result == SettleResult::rolledBack;
                    if (meanwhile == Meanwhile::recordDamaged && recordLeft) {
                        EXPECT_EQ(settled, target.before) << "a damaged record undoes the save";
                    } else if (meanwhile == Meanwhile::filesRestored) {
                        EXPECT_EQ(settled, target.before) << "restored files are never rolled over";
                        EXPECT_NE(report.result, SettleResult::rolledBack);
                    } else if (meanwhile == Meanwhile::renameRefused && undone) {
                        EXPECT_EQ(settled, target.before);
                        EXPECT_NE(report.text.find("could not be finished"), std::string::npos)
                            << report.text;
                    } else {
                        EXPECT_TRUE(settled == target.before || settled == target.after);
                        if (finished) {
                            EXPECT_EQ(settled, target.after);
                        }
                    }
                    // Nothing that could still make a whole set is lost: what a settle set aside is the
                    // new set whole when it undid the save, and its message names the record.
                    const std::vector<std::string> aside = setAsideFiles();
                    size_t newFilesAside = 0, written = 0;
                    for (size_t i = 0; i < 4; i++) written += target.before[i] != target.after[i] ? 1u : 0u;
                    for (const std::string& name : aside) {
                        const size_t i = extensionIndexOf(name);
                        ASSERT_LT(i, 4u) << name;
                        const bool unfinished = name.find(".unfinished-") != std::string::npos;
                        EXPECT_EQ(readFile("missions/" + name),
                                  unfinished ? target.after[i] : target.before[i])
                            << name;
                        newFilesAside += unfinished ? 1u : 0u;
                        std::filesystem::remove("missions/" + name);
                    }
                    if (undone) {
                        EXPECT_EQ(newFilesAside, written);
                    }
                    if (!aside.empty()) {
                        EXPECT_NE(report.text.find(record), std::string::npos) << report.text;
                        EXPECT_NE(report.text.find(aside[0]), std::string::npos) << report.text;
                    }
                    std::set<std::string> expected = listing;
                    if (settled == target.after && target.before == noFiles)
                        for (size_t i = 0; i < target.after.size(); i++)
                            if (!target.after[i].empty())
                                expected.insert(std::string(target.name) + extensions[i]);
                    EXPECT_EQ(filesIn("missions"), expected);
                }
            EXPECT_TRUE(finished) << "every call was interrupted once";
            putMissionFiles(target.name, target.before);
        }
    for (auto met : {std::pair{Meanwhile::nothing, SettleResult::settled},
                     {Meanwhile::recordDamaged, SettleResult::rolledBack},
                     {Meanwhile::filesRestored, SettleResult::setAside},
                     {Meanwhile::recordForged, SettleResult::refused},
                     {Meanwhile::renameRefused, SettleResult::rolledBack}})
        EXPECT_TRUE(seen.count(met)) << int(met.first) << " " << int(met.second);
}

} // namespace
