// The qarn-mission program as a designer runs it: its exit statuses and its word on wrong arguments.
#include "tests/tools/mission_tool_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status;
    std::string output; // standard output and error together
};

ProgramRun runProgram(const std::string& arguments) {
    const std::string command = std::string(QARN_MISSION_PROGRAM) + " " + arguments + " 2>&1";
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
        {"check missions/ERROR", 2, "parameter-range"},
        {"diff missions/DEMO missions/ERROR", 1, "mission.parameters.startX: 32 -> 600"},
        {"render missions/DEMO", 64, "--output is required"},
        {"render missions/DEMO -o x.png --overlay doors", 64, "doors"},
        {"render missions/DEMO -o x.png --layers 5", 64, "--layers"},
        {"frobnicate", 64, "A subcommand is required"},
        {"load nothing.json missions/X", 1, "cannot read nothing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
}

} // namespace
