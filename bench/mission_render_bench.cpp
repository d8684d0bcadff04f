// qarn-mission render of the largest map the editor holds: both editable layers 520 x 520 cells
// (8320 x 8320 pixels, 66 MiB as one picture) with every object list full and every overlay drawn.
// The program runs as designers run it, in a process of its own, so its peak memory is its own: the
// counters show it beside the size of the whole picture, which the band-by-band drawing never holds.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "tools/datakit/datakit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t side = 520;
constexpr double mebibyte = 1024.0 * 1024.0;

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A working folder with our own game data and missions/HUGE: the demo's floor repeated over 520 x 520
// cells and every list of objects filled to its capacity all over the map.
std::string prepareFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/qarn-render-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    writeDataKit(folder.c_str(), {false, 0});
    const std::string demo = folder + "/missions/DEMO";
    Mission* m = static_cast<Mission*>(std::calloc(1, sizeof(Mission)));
    resetMissionRecordKeepingCells(*m);
    readMapFile(*m, (demo + ".map").c_str());
    std::ifstream in(demo + ".mis", std::ios::binary);
    std::string missionBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    readMissionFile(*m, reinterpret_cast<const uint8_t*>(missionBytes.data()), missionBytes.size());
    for (int32_t l = 0; l < 2; l++) {
        Layer& layer = m->layers[l];
        const int32_t w = layer.header.xSize, h = layer.header.ySize;
        std::vector<uint16_t> tile(layer.cells, layer.cells + size_t(w) * size_t(h));
        layer.header.xSize = side;
        layer.header.ySize = side;
        for (int32_t y = 0; y < side; y++)
            for (int32_t x = 0; x < side; x++)
                layer.cells[y * side + x] = tile[size_t(y % h) * size_t(w) + size_t(x % w)];
    }
    const int32_t types[] = {37, 44, 61, 38, 39, 40, 57, 46, 63, 42, 28, 23};
    for (int32_t i = 0; i < exactActorCapacity; i++)
        m->exactActors[i] = {1 + i * 37 % 518, 1 + i * 53 % 518, 5 + i % 59, i * 128 % 1024};
    for (int32_t i = 0; i < randomLocationCapacity; i++)
        storeRandomLocation(*m, i, {1 + i * 31 % 518, 1 + i * 17 % 518, types[i % 12]});
    for (int32_t i = 0; i < stairsCapacity; i++)
        m->stairs[i] = {1 + i * 2, 1 + i, i * 128 % 1024, 2 + i * 2, 2 + i, 0};
    for (int32_t i = 0; i < closetCapacity; i++)
        m->closets[i] = {1 + i * 8, 5 + i * 8, 0, "CLOSET", {1, 2, 3}};
    for (int32_t i = 0; i < liftCapacity; i++) {
        m->lifts[i] = {10, 1, 0, 0, 0, {}};
        for (int32_t k = 0; k < liftFloorSlots; k++) m->lifts[i].floorPositions[k] = {3 + i * 8, 3 + k * 50};
    }
    std::string map, missionFile;
    writeMapFile(*m, map);
    writeMissionFile(*m, missionFile);
    writeFile(folder + "/missions/HUGE.map", map);
    writeFile(folder + "/missions/HUGE.mis", missionFile);
    std::filesystem::copy_file(demo + ".blk", folder + "/missions/HUGE.blk");
    std::filesystem::copy_file(demo + ".inf", folder + "/missions/HUGE.inf");
    for (Layer& layer : m->layers) std::free(layer.cells);
    std::free(m->workArea);
    std::free(m);
    return folder;
}

// Runs qarn-mission render on the huge mission; gives its peak resident memory in KiB, -1 on failure.
long renderOnce(const std::string& folder) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execl(QARN_MISSION_PROGRAM, "qarn-mission", "render", "missions/HUGE", "-o", "huge.png",
                "--overlay", "actors,random,stairs,closets,lifts,flags", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void renderHugeMission(benchmark::State& state) {
    const std::string folder = prepareFolder();
    long peak = 0;
    for (auto _ : state) {
        long kib = renderOnce(folder);
        if (kib < 0) {
            state.SkipWithError("qarn-mission render failed");
            return;
        }
        peak = kib > peak ? kib : peak;
    }
    state.counters["picture_MiB"] = double(side) * 16 * side * 16 / mebibyte;
    state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
    state.counters["png_MiB"] = double(std::filesystem::file_size(folder + "/huge.png")) / mebibyte;
}

BENCHMARK(renderHugeMission)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
