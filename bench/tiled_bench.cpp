// qarn-mission export-tiled and import-tiled of the largest mission the editor holds (all four layers
// 520 x 520 cells, every object list full), each beside Tiled loading the same map: tiled --export-map
// of the exported TMX, which reads it whole and writes it again, and tmxrasterizer drawing its two
// editable layers. Every program runs in a process of its own, as designers run it.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "tools/datakit/datakit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t side = 520;

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A working folder with our own game data, missions/HUGE (the demo's blocks on four layers of 520 x 520
// cells, every list at its capacity) and its Tiled map in tiled/.
std::string prepareFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/qarn-tiled-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    writeDataKit(folder.c_str(), {false, 0});
    std::filesystem::create_directories(folder + "/tiled");
    Mission* m = static_cast<Mission*>(std::calloc(1, sizeof(Mission)));
    resetMissionRecordKeepingCells(*m);
    std::mt19937 random(1);
    auto cell = [&] { return int32_t(1 + random() % (side - 1)); };
    for (Layer& layer : m->layers) {
        layer.header = {side, side, 1, 1, 0, 0};
        for (int32_t i = 0; i < layerCapacity; i++) layer.cells[i] = uint16_t(random() % 85);
    }
    m->blockCount = 84;
    m->blockInfo = static_cast<BlockInfo*>(std::calloc(85, sizeof(BlockInfo)));
    m->parameters.victoryCondition = m->parameters.firstDamagedBlock = 1;
    for (ExactActor& a : m->exactActors)
        a = {cell(), cell(), int32_t(5 + random() % 59), int32_t(random() % 8 * 128)};
    for (RandomLocation& r : m->randomLocations)
        r = {cell(), cell(), randomLocationGroupTypes[random() % 12]};
    for (StairsRecord& s : m->stairs) s = {cell(), cell(), 0, cell(), cell(), 512};
    for (NetworkCloset& c : m->closets) c = {cell(), cell(), 1, "CLOSET", {1, 2, 3, 4, 5}};
    for (Lift& l : m->lifts) {
        l = {10, 1, 0, 0, 0, {}};
        for (LiftFloorPosition& p : l.floorPositions) p = {cell(), cell()};
    }
    std::string map, info, missionFile;
    writeMapFile(*m, map);
    writeBlockInfoFile(*m, info);
    writeMissionFile(*m, missionFile);
    writeFile(folder + "/missions/HUGE.map", map);
    writeFile(folder + "/missions/HUGE.inf", info);
    writeFile(folder + "/missions/HUGE.mis", missionFile);
    std::filesystem::copy_file(folder + "/missions/DEMO.blk", folder + "/missions/HUGE.blk");
    for (Layer& layer : m->layers) std::free(layer.cells);
    std::free(m->workArea);
    std::free(m->blockInfo);
    std::free(m);
    return folder;
}

// Runs a program in the folder without a display; true when it ends with status 0.
bool run(const std::string& folder, const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!std::freopen("/dev/null", "w", stderr)) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, const std::vector<std::string>& arguments, const char* what) {
    const std::string folder = prepareFolder();
    if (!run(folder, {QARN_MISSION_PROGRAM, "export-tiled", "missions/HUGE", "-o", "tiled/HUGE.tmx"})) {
        state.SkipWithError("qarn-mission export-tiled failed");
        return;
    }
    for (auto _ : state)
        if (!run(folder, arguments)) {
            state.SkipWithError(what);
            return;
        }
    state.counters["tmx_MiB"] =
        double(std::filesystem::file_size(folder + "/tiled/HUGE.tmx")) / (1024.0 * 1024.0);
}

void exportTiled(benchmark::State& state) {
    measure(state, {QARN_MISSION_PROGRAM, "export-tiled", "missions/HUGE", "-o", "tiled/HUGE.tmx"},
            "qarn-mission export-tiled failed");
}

void importTiled(benchmark::State& state) {
    measure(state, {QARN_MISSION_PROGRAM, "import-tiled", "tiled/HUGE.tmx", "missions/BACK"},
            "qarn-mission import-tiled failed");
}

void tiledLoadsAndSaves(benchmark::State& state) {
    measure(state, {"tiled", "--export-map", "tmx", "tiled/HUGE.tmx", "tiled/resaved.tmx"},
            "tiled --export-map failed (is Tiled installed?)");
}

void tmxrasterizerDraws(benchmark::State& state) {
    measure(state,
            {"tmxrasterizer", "--show-layer", "layer 1", "--show-layer", "layer 2", "tiled/HUGE.tmx",
             "tiled/huge.png"},
            "tmxrasterizer failed (is Tiled installed?)");
}

BENCHMARK(exportTiled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(importTiled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(tiledLoadsAndSaves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(tmxrasterizerDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
