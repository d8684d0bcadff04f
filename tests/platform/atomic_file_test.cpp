// Replacing files: the new contents land where the old file really is, keep its permissions, and a
// folder in a file's place stops the whole replacement before anything is renamed.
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AtomicFile, ReplacesTheFileALinkPointsToAndKeepsItsPermissions) {
    WorkingFolder folder;
    resetAtomicFileCalls();
    std::filesystem::create_directories("missions");
    std::filesystem::create_directories("shared");
    writeBytes("shared/A.MIS", "old");
    ::chmod("shared/A.MIS", 0640);
    std::filesystem::create_symlink("../shared/A.MIS", "missions/A.mis");

    const FilePiece pieces[] = {{"ne", 2}, {"w", 1}};
    const NewFile files[] = {{"missions\\A.MIS", pieces, 2}};
    ASSERT_EQ(replaceFilesTogether(files, 1), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("missions/A.mis"));
    EXPECT_EQ(readFile("shared/A.MIS"), "new");
    struct stat info;
    ASSERT_EQ(::stat("shared/A.MIS", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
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

} // namespace
