// The qarn-mission program as a designer runs it: its exit statuses and its word on wrong arguments.
#include "platform/atomic_file.h"
#include "tests/tools/mission_tool_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status;
    std::string output; // standard output and error together
};

ProgramRun runProgram(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + QARN_MISSION_PROGRAM + " " + arguments + " 2>&1";
    ProgramRun run = {-1, ""};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(MissionProgram, ExitStatusesAndArgumentErrors) {
    resetEditorAndHost();
    WorkingFolder folder;
    ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    writeChangedDemo("WARN", [](Mission& m) {
        std::memset(m.texts.briefing + 3 * lineSlotBytes, 'A', 45); // longer than the editor lets a line be
        m.texts.briefing[3 * lineSlotBytes + 45] = 0;
    });
    writeChangedDemo("ERROR", [](Mission& m) { m.parameters.startX = 600; });
    struct Case {
        const char* arguments;
        int status;
        const char* output;
    } cases[] = {
        {"check missions/DEMO", 0, "missions/DEMO: 0 errors, 0 warnings"},
        {"check missions/WARN", 1, "1 warning"},
        {"check missions/ERROR", 1, "parameter-range"},
        {"diff missions/DEMO missions/ERROR", 1, "mission.parameters.startX: 32 -> 600"},
        {"render missions/DEMO", 2, "--output is required"},
        {"render missions/DEMO -o x.png --overlay doors", 2, "doors"},
        {"render missions/DEMO -o x.png --layers 5", 2, "--layers"},
        {"frobnicate", 2, "A subcommand is required"},
        {"load nothing.json missions/X", 1, "cannot read nothing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
}

// export-tiled and palette make the folder they write into, with the folders above it, as a fresh
// workspace has none of them; a file standing where the folder should be is named, and nothing written.
TEST(MissionProgram, CommandsMakeTheFolderOfTheirOutput) {
    resetEditorAndHost();
    WorkingFolder folder;
    ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    ProgramRun run = runProgram("export-tiled missions/DEMO -o tiled/deeper/DEMO.tmx");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file("tiled/deeper/DEMO.tmx"));
    EXPECT_TRUE(std::filesystem::is_regular_file("tiled/deeper/DEMO-blocks.png"));
    run = runProgram("palette -o paint/qarn");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file("paint/qarn.gpl"));
    writeBytes("taken", "a file");
    run = runProgram("export-tiled missions/DEMO -o taken/DEMO.tmx");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot make the folder taken: "), std::string::npos) << run.output;
    EXPECT_EQ(fileBytes("taken"), "a file");
}

// Every file below the folder with its bytes (links as their targets), to show nothing was written.
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        contents[entry.path().string()] = entry.is_symlink()
                                              ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                                          : entry.is_regular_file() ? fileBytes(entry.path().string())
                                                                    : "folder";
    return contents;
}

// No command writes over one of its inputs, however the output is named (the same path, another case,
// another name of the same file), and none replaces a read-only file: exit 1, nothing written.
TEST(MissionProgram, NeverOverwritesItsInputsOrReadOnlyFiles) {
    resetEditorAndHost();
    WorkingFolder folder;
    ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    ASSERT_EQ(runProgram("dump missions/DEMO -o demo.json").status, 0);
    ASSERT_EQ(runProgram("unpack-blocks missions/DEMO.blk -o sheet.png").status, 0);
    std::filesystem::create_hard_link("missions/DEMO.inf", "other-name.inf");
    std::filesystem::create_hard_link("demo.json", "missions/HARD.mis");
    writeBytes("locked.json", "old");
    std::filesystem::permissions("locked.json", std::filesystem::perms::owner_read);
    writeBytes("missions/LOCKED.mis", "old");
    std::filesystem::permissions("missions/LOCKED.mis", std::filesystem::perms::owner_read);
    struct Case {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"dump missions/DEMO -o missions/DEMO.mis", "missions/DEMO.mis is an input of this command"},
        {"dump missions/DEMO -o missions/demo.MIS",
         "the output missions/demo.MIS is the input missions/DEMO.mis"},
        {"dump missions/DEMO -o other-name.inf", "the output other-name.inf is the input missions/DEMO.inf"},
        {"dump missions/DEMO.map -o missions/DEMO.map", "is an input"},
        {"render missions/DEMO -o missions/DEMO.map", "is an input"},
        {"render missions/DEMO -o missions/DEMO.blk", "is an input"},
        {"render missions/DEMO -o data/qarn.pal", "is an input"},
        {"unpack-blocks missions/DEMO.blk -o missions/DEMO.blk", "is an input"},
        {"diff missions/DEMO missions/DEMO --png missions/DEMO.inf", "is an input"},
        {"pack-blocks sheet.png -o sheet.png --data data", "is an input"},
        {"load demo.json missions/HARD", "the output missions/HARD.mis is the input demo.json"},
        {"dump missions/DEMO -o locked.json", "locked.json is read-only; nothing was written"},
        {"load demo.json missions/LOCKED", "missions/LOCKED.mis is read-only; nothing was written"},
    };
    const auto before = folderContents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(folderContents(), before);
    }
}

// While another program holds the folder's save lock, load and check wait a bounded time and then give
// up, saying why; a commit record that is not the mission's own is reported by check, not followed.
TEST(MissionProgram, GivesUpOnAHeldFolderAndReportsARefusedRecord) {
    resetEditorAndHost();
    WorkingFolder folder;
    ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    ASSERT_EQ(runProgram("dump missions/DEMO -o demo.json").status, 0);
    const std::string demo = fileBytes("missions/DEMO.mis");

    const int holder = ::open("missions", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // timeout: a program that waits for ever fails here rather than hanging the tests.
    ProgramRun load = runProgram("load demo.json missions/DEMO", "timeout 60 ");
    EXPECT_EQ(load.status, 1) << load.output;
    EXPECT_NE(load.output.find("another program is saving in this folder"), std::string::npos) << load.output;
    ProgramRun check = runProgram("check missions/DEMO", "timeout 60 ");
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("missions/DEMO was not read: another program is saving in this folder"),
              std::string::npos)
        << check.output;
    ::close(holder);
    EXPECT_EQ(fileBytes("missions/DEMO.mis"), demo);

    const FileState old = {true, 3, 1, 1, 1};
    const CommitEntry forged = {"MINE.map", ".MINE.map.saving-1-1", ".MINE.map.kept-1-1", old, old};
    writeBytes("missions/.DEMO.commit", commitRecordText(&forged, 1));
    check = runProgram("check missions/DEMO");
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(
        check.output.find("error: .DEMO.commit: missions/.DEMO.commit is not the record of a save of DEMO: "
                          "it names MINE.map"),
        std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("[interrupted-save]"), std::string::npos) << check.output;
    EXPECT_TRUE(std::filesystem::exists("missions/.DEMO.commit"));
}

} // namespace
