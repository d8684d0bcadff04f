// Replacing files: the new contents land where the old file really is (but never outside its folder),
// keep its permissions, and a read-only file or a folder in a file's place stops the whole replacement
// before anything is written.
#include "platform/atomic_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A link inside its folder is written through and survives the save; one that leads out of its folder
// is not written through (a mission folder from someone else must not make a save write elsewhere).
TEST(AtomicFile, FollowsLinksOnlyInsideTheirFolderAndKeepsPermissions) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    std::filesystem::create_directories("missions/kept");
    std::filesystem::create_directories("shared");
    writeBytes("missions/kept/A.MIS", "old");
    ::chmod("missions/kept/A.MIS", 0640);
    std::filesystem::create_symlink("kept/A.MIS", "missions/A.mis");
    writeBytes("shared/B.MIS", "theirs");
    std::filesystem::create_symlink("../shared/B.MIS", "missions/B.mis");

    const FilePiece pieces[] = {{"ne", 2}, {"w", 1}};
    const NewFile inside[] = {{"missions\\A.MIS", pieces, 2}};
    ASSERT_EQ(replaceFilesTogether(inside, 1), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("missions/A.mis"));
    EXPECT_EQ(readFile("missions/kept/A.MIS"), "new");
    struct stat info;
    ASSERT_EQ(::stat("missions/kept/A.MIS", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const NewFile outside[] = {{"missions\\A.map", pieces, 2}, {"missions\\B.mis", pieces, 2}};
    ReplaceOutcome outcome;
    EXPECT_EQ(replaceFilesTogether(outside, 2, &outcome), 2);
    EXPECT_EQ(outcome.problem, ReplaceProblem::linkOutside);
    EXPECT_EQ(replaceProblemText(outcome),
              "missions/B.mis is a link to a file outside its folder, which is not "
              "written through");
    EXPECT_EQ(readFile("shared/B.MIS"), "theirs");
    EXPECT_TRUE(std::filesystem::is_symlink("missions/B.mis"));
    EXPECT_FALSE(std::filesystem::exists("missions/A.map"));
}

// A file nobody may write is refused, even for root (whom access() lets write anything), and so is a
// file only others may write; nothing of the set is replaced.
TEST(AtomicFile, RespectsReadOnlyFiles) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    writeBytes("A.map", "old map");
    writeBytes("A.mis", "old mission");
    ::chmod("A.mis", 0444);
    const FilePiece piece = {"new", 3};
    const NewFile files[] = {{"A.map", &piece, 1}, {"A.mis", &piece, 1}};
    ReplaceOutcome outcome;
    EXPECT_EQ(replaceFilesTogether(files, 2, &outcome), 2);
    EXPECT_EQ(outcome.problem, ReplaceProblem::readOnly);
    EXPECT_EQ(replaceProblemText(outcome), "A.mis is read-only");
    EXPECT_EQ(readFile("A.map"), "old map");
    EXPECT_EQ(readFile("A.mis"), "old mission");
    StreamedFile streamed;
    EXPECT_FALSE(beginStreamedFile(&streamed, "A.mis"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              2);
}

TEST(AtomicFile, AFolderInAFilesPlaceReplacesNothing) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    writeBytes("A.map", "old map");
    std::filesystem::create_directory("A.mis");
    const FilePiece map = {"new map", 7}, other = {"new", 3};
    const NewFile files[] = {{"A.map", &map, 1}, {"A.mis", &other, 1}};
    EXPECT_EQ(replaceFilesTogether(files, 2), 2);
    EXPECT_EQ(readFile("A.map"), "old map");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              2);
}

// A file written piece by piece replaces the old one only at the commit; a failed write or an
// abandoned file leaves the old file whole and no temporary file behind.
TEST(AtomicFile, AStreamedFileReplacesTheOldOneOnlyWhenCommitted) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    auto entries = [] {
        return std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
    };
    writeBytes("big.png", "old");
    StreamedFile file;
    ASSERT_TRUE(beginStreamedFile(&file, "big.png"));
    ASSERT_TRUE(writeStreamedFile(&file, "ne", 2));
    ASSERT_TRUE(writeStreamedFile(&file, "w", 1));
    EXPECT_EQ(readFile("big.png"), "old"); // nothing replaced before the commit
    ASSERT_TRUE(commitStreamedFile(&file));
    EXPECT_EQ(readFile("big.png"), "new");
    EXPECT_EQ(entries(), 1);

    ASSERT_TRUE(beginStreamedFile(&file, "big.png"));
    abandonStreamedFile(&file);
    EXPECT_EQ(readFile("big.png"), "new");
    EXPECT_EQ(entries(), 1);

    ASSERT_TRUE(beginStreamedFile(&file, "big.png"));
    atomicFileCalls.write = [](int, const void*, size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(writeStreamedFile(&file, "lost", 4));
    EXPECT_FALSE(commitStreamedFile(&file));
    resetAtomicFileCalls();
    EXPECT_EQ(readFile("big.png"), "new");
    EXPECT_EQ(entries(), 1);

    EXPECT_FALSE(beginStreamedFile(&file, "no-such-folder/big.png"));
}

// A commit record in a mission folder received from someone else names only its own mission's files
// and the temporary and kept files made beside them; anything else (another mission's file, a file
// outside, a temporary or a kept file not made for its target) refuses the whole record, with a
// message naming it, and nothing is renamed or removed, by a load or by a save.
TEST(AtomicFile, ARecordNamingFilesNotOfItsOwnMakingIsRefused) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    std::filesystem::create_directories("missions");
    const FileState old = {true, 3, 1, 1, 1};
    struct Case {
        const char* what;
        CommitEntry entry;
        const char* stranger;
    } cases[] = {
        {"another mission's file", {"MINE.map", "x.saving-1", ".MINE.map.kept-1-1", old, old}, "MINE.map"},
        {"a file outside",
         {"../outside", "../.outside.saving-1-1", "../.outside.kept-1-1", old, old},
         "../outside"},
        {"a temporary made for another file",
         {"GIFT.map", ".MINE.map.saving-1-1", ".GIFT.map.kept-1-1", old, old},
         ".MINE.map.saving-1-1"},
        {"another mission's file as the old one",
         {"GIFT.map", ".GIFT.map.saving-1-1", "MINE.map", old, old},
         "MINE.map"},
    };
    auto everything = [] {
        std::map<std::string, std::string> files = {{"outside", readFile("outside")}};
        for (const auto& entry : std::filesystem::directory_iterator("missions"))
            files[entry.path().string()] = readFile(entry.path().string());
        return files;
    };
    const char* const extensions[] = {".map", ".inf", ".mis", ".blk"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("missions");
        std::filesystem::create_directories("missions");
        writeBytes("outside", "theirs");
        for (const char* name : {"GIFT.map", "GIFT.inf", "GIFT.mis", "MINE.map", "x.saving-1",
                                 ".MINE.map.saving-1-1", ".GIFT.map.saving-1-1", ".GIFT.map.kept-1-1"})
            writeBytes(std::string("missions/") + name, name);
        writeBytes("missions/.GIFT.commit", commitRecordText(&c.entry, 1));
        const auto before = everything();

        SettleReport report;
        EXPECT_FALSE(settleFiles("missions\\GIFT", extensions, 4, &report));
        EXPECT_EQ(report.result, SettleResult::refused);
        EXPECT_NE(report.text.find("missions/.GIFT.commit is not the record of a save of GIFT"),
                  std::string::npos)
            << report.text;
        EXPECT_NE(report.text.find(std::string("it names ") + c.stranger), std::string::npos) << report.text;
        EXPECT_EQ(everything(), before);

        const FilePiece piece = {"new", 3};
        const NewFile files[] = {{"missions\\GIFT.map", &piece, 1}, {"missions\\GIFT.mis", &piece, 1}};
        ReplaceOutcome outcome;
        EXPECT_EQ(replaceFilesTogether(files, 2, &outcome), 2);
        EXPECT_EQ(outcome.problem, ReplaceProblem::earlierRefused);
        EXPECT_EQ(replaceProblemText(outcome), report.text);
        EXPECT_EQ(everything(), before);
    }
}

// A process that does nothing until it is ended: a writer still at work.
int idleUntilEnded(const std::string&) {
    std::this_thread::sleep_for(std::chrono::minutes(10));
    return 0;
}
const bool idleKnown = registerChildBody("idle", idleUntilEnded);
int endAtOnce(const std::string&) {
    return 0;
}
const bool endKnown = registerChildBody("end", endAtOnce);

// Two programs writing one file (two renders to one output) each keep their own temporary file, and
// both finish. What is left beside a file is removed only when its writer is gone or it is older
// than a day.
TEST(AtomicFile, TwoWritesOfOneFileEachKeepTheirOwnTemporaryFile) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    writeBytes("out.png", "old");
    StreamedFile first, second;
    ASSERT_TRUE(beginStreamedFile(&first, "out.png"));
    ASSERT_TRUE(writeStreamedFile(&first, "first", 5));
    ASSERT_TRUE(beginStreamedFile(&second, "out.png"));
    ASSERT_TRUE(writeStreamedFile(&second, "second", 6));
    EXPECT_TRUE(commitStreamedFile(&first));
    EXPECT_EQ(readFile("out.png"), "first");
    EXPECT_TRUE(commitStreamedFile(&second));
    EXPECT_EQ(readFile("out.png"), "second");

    ASSERT_TRUE(idleKnown && endKnown);
    ChildProcess gone, writer;
    int result = -1;
    ASSERT_TRUE(startChild(&gone, "end", ""));
    ASSERT_TRUE(waitForChild(&gone, &result));
    ASSERT_TRUE(startChild(&writer, "idle", ""));
    const std::string live = ".out.png.saving-" + std::to_string(writer.id);
    writeBytes(".out.png.saving-" + std::to_string(gone.id) + "-1", "gone writer");
    writeBytes(live + "-1", "live writer");
    writeBytes(live + "-2", "live writer, two days ago");
    std::filesystem::last_write_time(live + "-2",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(beginStreamedFile(&first, "out.png"));
    abandonStreamedFile(&first);
    std::set<std::string> names;
    endChild(&writer);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"out.png", live + "-1"}));
}

// While another program holds the folder's save lock, a load or a save waits a bounded time (or until
// the editor's hook gives up, as Esc does) and then fails, saying why; nothing is written.
TEST(AtomicFile, ALoadOrASaveGivesUpWhileAnotherProgramSavesInTheFolder) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    std::filesystem::create_directories("missions");
    writeBytes("missions/A.map", "old");
    // Held the way another editor holds it, through a handle of its own.
    const int holder = atomicFileCalls.lockFolder("missions");
    ASSERT_GE(holder, 0);
    std::set<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator("missions"))
        held.insert(entry.path().filename().string());
    const char* const extensions[] = {".map", ".mis"};
    SettleReport report;
    EXPECT_FALSE(settleFiles("missions\\A", extensions, 2, &report));
    EXPECT_EQ(report.result, SettleResult::busy);

    static int32_t hookCalls = 0;
    setLockWaitHook([] { return ++hookCalls == 3; });
    const FilePiece piece = {"new", 3};
    const NewFile files[] = {{"missions\\A.map", &piece, 1}, {"missions\\A.mis", &piece, 1}};
    ReplaceOutcome outcome;
    EXPECT_EQ(replaceFilesTogether(files, 2, &outcome), 2);
    EXPECT_EQ(hookCalls, 3);
    EXPECT_EQ(outcome.problem, ReplaceProblem::folderBusy);
    EXPECT_EQ(replaceProblemText(outcome),
              "another program is saving in this folder; try again when it is done");
    std::set<std::string> now;
    for (const auto& entry : std::filesystem::directory_iterator("missions"))
        now.insert(entry.path().filename().string());
    EXPECT_EQ(now, held) << "nothing written";
    EXPECT_EQ(readFile("missions/A.map"), "old");

    atomicFileCalls.unlockFolder(holder);
    EXPECT_EQ(replaceFilesTogether(files, 2), 0);
    EXPECT_EQ(hookCalls, 3);
    setLockWaitHook(nullptr);
}

} // namespace
