// A pipe (or any file that is not a plain one) given to qarn-mission where it reads a file: every
// reader refuses it at once and names it, where opening one used to wait for a writer for ever. The
// program runs as a child under a watchdog, so a reader that blocks fails the test instead of hanging it.
#include "tests/tools/mission_tool_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct WatchedRun {
    bool ended; // false: still running when the watchdog killed it
    int status;
    std::string output; // standard output and error together
};

// Runs qarn-mission with arguments, killing it when it has not ended after seconds.
WatchedRun runWatched(const std::vector<std::string>& arguments, int seconds) {
    WatchedRun run = {false, -1, ""};
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv = {const_cast<char*>(QARN_MISSION_PROGRAM)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait = {pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) == 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            run.ended = true;
            break;
        }
        run.output.append(buffer, size_t(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void makePipe(const std::string& path) {
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
}

TEST(PipeInputs, EveryReaderRefusesAPipeAtOnceAndNamesIt) {
    resetEditorAndHost();
    WorkingFolder folder;
    ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    ASSERT_EQ(runWatched({"unpack-blocks", "missions/DEMO.blk", "-o", "sheet.png"}, 30).status, 0);
    ASSERT_EQ(runWatched({"export-tiled", "missions/DEMO", "-o", "tiled/DEMO.tmx"}, 30).status, 0);
    makePipe("pipe.png");
    makePipe("pipe.json");
    makePipe("pipe.mis");
    // A mission whose .mis is a pipe; a data folder whose palette is one; a Tiled map whose blocks
    // picture and whose tileset are.
    writeBytes("missions/PIPED.map", fileBytes("missions/DEMO.map"));
    writeBytes("missions/PIPED.blk", fileBytes("missions/DEMO.blk"));
    makePipe("missions/PIPED.mis");
    std::filesystem::create_directory("piped-data");
    makePipe("piped-data/qarn.pal");
    std::filesystem::copy("tiled", "tiled-pipe-picture", std::filesystem::copy_options::recursive);
    makePipe("tiled-pipe-picture/DEMO-blocks.png");
    std::filesystem::copy("tiled", "tiled-pipe-tileset", std::filesystem::copy_options::recursive);
    makePipe("tiled-pipe-tileset/DEMO-actors.tsx");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* said;
    } cases[] = {
        {{"pack-blocks", "pipe.png", "-o", "missions/NEW.blk"}, 1, "pipe.png is not a plain file"},
        {{"pack-blocks", "sheet.png", "-o", "missions/NEW.blk", "--data", "piped-data"},
         1,
         "piped-data/qarn.pal (768 bytes): it is not a plain file"},
        {{"load", "pipe.json", "missions/NEW"}, 1, "pipe.json is not a plain file"},
        {{"dump", "pipe.mis"}, 1, "pipe.mis is not a plain file"},
        {{"check", "missions/PIPED"}, 1, "PIPED.mis: the mission file is not a plain file"},
        {{"import-tiled", "tiled-pipe-picture/DEMO.tmx", "missions/NEW", "--blocks"},
         1,
         "tiled-pipe-picture/DEMO-blocks.png is not a plain file"},
        {{"import-tiled", "tiled-pipe-tileset/DEMO.tmx", "missions/NEW"}, 1, "DEMO-actors.tsx"},
        {{"palette", "-o", "colours", "--data", "piped-data"}, 1, "it is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const WatchedRun run = runWatched(c.arguments, 10);
        ASSERT_TRUE(run.ended) << "still waiting on the pipe after 10 seconds: " << run.output;
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists("missions/NEW.map"));
        EXPECT_FALSE(std::filesystem::exists("missions/NEW.blk"));
    }
}

} // namespace
