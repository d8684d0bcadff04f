// qarn-mission import-tiled as a map grows: the demo's map carrying 25k to 200k distinct properties of its
// own (read, looked up, and refused at the end as meaning nothing to a mission), and its blocks tileset
// 25k to 200k tiles with a property each (taken). Each import runs as a process of its own; the counter
// per_entry is the time per property or tile, which stays flat when the import's time grows in proportion
// to the map's size.
#include "tools/datakit/datakit.h"
#include "tools/mission_tool/tiled_map.h"
#include "tools/mission_tool/tiled_tmx.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs qarn-mission in the folder; true when it ends with status expected.
bool run(const std::string& folder, const std::vector<std::string>& arguments, int expected) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        if (!std::freopen("/dev/null", "w", stderr)) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == expected;
}

// A working folder with our own game data and the demo's Tiled map in tiled/.
std::string prepareFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/qarn-tiled-scale-XXXXXX";
    folder = ::mkdtemp(pattern);
    writeDataKit(folder.c_str(), {false, 0});
    std::filesystem::create_directories(folder + "/tiled");
    if (!run(folder, {QARN_MISSION_PROGRAM, "export-tiled", "missions/DEMO", "-o", "tiled/DEMO.tmx"}, 0))
        folder.clear();
    return folder;
}

void measure(benchmark::State& state, const std::string& folder, const std::string& map, int expected) {
    for (auto _ : state)
        if (!run(folder, {QARN_MISSION_PROGRAM, "import-tiled", map, "missions/BACK"}, expected)) {
            state.SkipWithError("qarn-mission import-tiled did not end as expected");
            return;
        }
    state.counters["per_entry"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void importTiledProperties(benchmark::State& state) {
    const std::string folder = prepareFolder();
    TiledMap map;
    std::string error;
    if (folder.empty() || !readTmxMap(readFile(folder + "/tiled/DEMO.tmx"), &map, &error)) {
        state.SkipWithError("no demo map");
        return;
    }
    for (int64_t i = 0; i < state.range(0); i++)
        addProperty(&map.properties, "extra " + std::to_string(i), "int", std::to_string(i));
    writeFile(folder + "/tiled/PROPERTIES.tmx", writeTmxMap(map));
    measure(state, folder, "tiled/PROPERTIES.tmx", 1);
}

void importTiledTiles(benchmark::State& state) {
    const std::string folder = prepareFolder();
    TiledTileset blocks;
    std::string error;
    if (folder.empty() || !readTsxTileset(readFile(folder + "/tiled/DEMO-blocks.tsx"), &blocks, &error)) {
        state.SkipWithError("no demo tileset");
        return;
    }
    blocks.tiles.resize(size_t(state.range(0)));
    for (size_t i = 0; i < blocks.tiles.size(); i++) {
        blocks.tiles[i] = {};
        blocks.tiles[i].id = int32_t(i);
        addProperty(&blocks.tiles[i].properties, "quarter 0,0", "string", i % 2 ? "" : "WALL");
    }
    // The map names the tileset of its own name: DEMO.tmx as TILES.tmx beside TILES-blocks.tsx.
    std::string tmx = readFile(folder + "/tiled/DEMO.tmx");
    const std::string from = "source=\"DEMO-blocks.tsx\"";
    tmx.replace(tmx.find(from), from.size(), "source=\"TILES-blocks.tsx\"");
    writeFile(folder + "/tiled/TILES.tmx", tmx);
    writeFile(folder + "/tiled/TILES-blocks.tsx", writeTsxTileset(blocks));
    measure(state, folder, "tiled/TILES.tmx", 0);
}

BENCHMARK(importTiledProperties)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(importTiledTiles)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
