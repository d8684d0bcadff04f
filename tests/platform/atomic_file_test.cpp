// Replacing files: the new contents land where the old file really is (but never outside its folder),
// keep its permissions, and a read-only file or a folder in a file's place stops the whole replacement
// before anything is written.
#include "platform/atomic_file.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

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

// A commit record is only followed inside its own folder and only for files of our own naming: one in
// a mission folder received from someone else, naming a file outside, is dropped and renames nothing.
// A temporary file that a killed save left is removed by the next load.
TEST(AtomicFile, ACommitRecordIsFollowedOnlyInsideItsFolder) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    std::filesystem::create_directories("missions");
    writeBytes("outside", "keep me");
    writeBytes("missions/.X.map.saving-1-1", "planted");
    writeBytes("missions/.DEMO.map.saving-7-3", "left by a killed save");
    const std::string hostile =
        std::string("qarn-commit 1\n1\n") + "../outside" + '\0' + ".X.map.saving-1-1" + '\0' + '\0' + "end\n";
    writeBytes("missions/.DEMO.commit", hostile);
    const char* const extensions[] = {".map", ".inf", ".mis", ".blk"};
    EXPECT_TRUE(settleFiles("missions\\DEMO", extensions, 4));
    EXPECT_EQ(readFile("outside"), "keep me");
    EXPECT_EQ(readFile("missions/.X.map.saving-1-1"), "planted");
    EXPECT_FALSE(std::filesystem::exists("missions/.DEMO.commit"));
    EXPECT_FALSE(std::filesystem::exists("missions/.DEMO.map.saving-7-3"));
}

} // namespace
