// Data files: opened read-only by the editor's own path names, sized by seeking, read short at the end.
#include "platform/resource_file.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ResourceFile, NullPathFails) {
    EXPECT_EQ(openVirtualFile(nullptr), -1);
}

TEST(ResourceFile, MissingFileOrFolderFails) {
    WorkingFolder folder;
    EXPECT_EQ(openVirtualFile("data\\nothing.pal"), -1);
    std::filesystem::create_directories("data/qarn.pal");
    EXPECT_EQ(openVirtualFile("data\\qarn.pal"), -1) << "a folder is not a data file";
}

TEST(ResourceFile, SizeBySeekThenShortRead) {
    WorkingFolder folder;
    std::filesystem::create_directory("data");
    writeBytes("data/qarn.pal", std::string(767, '\x07'));

    VirtualFile file = openVirtualFile("data\\qarn.pal");
    ASSERT_GE(file, 0);
    EXPECT_EQ(seekVirtualFile(file, 0, 2), 767);
    char byte;
    EXPECT_EQ(readVirtualFile(file, &byte, 1), 0); // at the end
    EXPECT_EQ(seekVirtualFile(file, 0, 0), 0);
    char buffer[768];
    EXPECT_EQ(readVirtualFile(file, buffer, 768), 767);
    EXPECT_EQ(buffer[766], 7);
    EXPECT_EQ(seekVirtualFile(file, 10, 0), 10);
    EXPECT_EQ(seekVirtualFile(file, 5, 1), 15);
    EXPECT_EQ(seekVirtualFile(file, 0, 9), -1);
    closeVirtualFile(file);
}

TEST(ResourceFile, PathsMatchIgnoringCase) {
    WorkingFolder folder;
    std::filesystem::create_directories("Data/Sub");
    writeBytes("Data/Sub/QARN.PAL", "abc");
    writeBytes("Data/exact.spr", "x");
    writeBytes("Data/EXACT.SPR", "yy");

    const char* names[] = {"data\\sub\\qarn.pal", "DATA\\SUB\\qarn.Pal", "Data/Sub/QARN.PAL",
                           "./data\\sub\\qarn.pal"};
    for (const char* name : names) {
        VirtualFile file = openVirtualFile(name);
        ASSERT_GE(file, 0) << name;
        EXPECT_EQ(seekVirtualFile(file, 0, 2), 3) << name;
        closeVirtualFile(file);
    }
    // An exact name wins over its twins in another case.
    VirtualFile exact = openVirtualFile("Data\\EXACT.SPR");
    ASSERT_GE(exact, 0);
    EXPECT_EQ(seekVirtualFile(exact, 0, 2), 2);
    closeVirtualFile(exact);
}

TEST(ResourceFile, HostPathKeepsNewNamesAsWritten) {
    WorkingFolder folder;
    std::filesystem::create_directory("Missions");
    writeBytes("Missions/Demo.MAP", "m");

    char out[256];
    ASSERT_TRUE(hostPathFor("missions\\DEMO.map", out, sizeof out));
    EXPECT_STREQ(out, "Missions/Demo.MAP"); // an existing file in another case is the one to use
    ASSERT_TRUE(hostPathFor("missions\\NEW.mis", out, sizeof out));
    EXPECT_STREQ(out, "Missions/NEW.mis"); // a file to be created keeps the name typed
    ASSERT_TRUE(hostPathFor("other\\dir\\x", out, sizeof out));
    EXPECT_STREQ(out, "other/dir/x");
    EXPECT_FALSE(hostPathFor("missions\\DEMO.map", out, 5)); // too long for the room given
    EXPECT_FALSE(hostPathFor(nullptr, out, sizeof out));
}

} // namespace
