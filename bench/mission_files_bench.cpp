// Loading and saving the largest mission the formats allow (four 520 x 520 layers, every list full),
// each set beside the cost of moving the same bytes with one system call per file: the editor's figure
// and that one, side by side, and their ratio. The argument is the block count of the mission's block
// set: 65535, every block number a cell can hold (the largest block-info file), and 84, the demo's.
//   build/test/bench/mission_files_bench
// The save is measured without its flush to the disk; SaveFlushedToDisk shows the flush's own cost.
// Load and save are timed in the thread's CPU time, which counts the kernel's copying for the thread
// and not the time other processes of a shared machine take; the flush, which waits for the disk, in
// wall-clock time.
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "platform/atomic_file.h"
#include "render/picture_encoding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadSeconds() {
    timespec now;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const char* const extensions[] = {".map", ".blk", ".inf", ".mis"};

// A folder of its own, made the current directory for the whole run.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        char pattern[] = "/tmp/qarn-bench-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
        if (path.empty() || ::chdir(path.c_str()) != 0) std::abort();
        std::filesystem::create_directory("missions");
    }
    ~BenchFolder() {
        if (::chdir("/") == 0) std::filesystem::remove_all(path);
    }
};

uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Writes missions/B<count>.* for the largest mission with a block set of count blocks, and leaves that
// mission loaded.
void makeLargestMission(const std::string& name, uint32_t blockCount) {
    // blockCount entries sharing one picture: a valid block set.
    std::string blocks;
    std::vector<BlockSource> one = {{true, Picture{16, 16, 0, 0, std::vector<int16_t>(256, 7)}}};
    std::string single = encodeBlockSet(16, 16, one);
    uint32_t pictureAt = 12 + 8 * blockCount;
    blocks.resize(pictureAt);
    std::memcpy(blocks.data(), single.data(), 12);
    std::memcpy(blocks.data(), &blockCount, 4);
    for (uint32_t n = 0; n < blockCount; n++) {
        char* entry = blocks.data() + 12 + 8 * n;
        std::memset(entry, 0, 8);
        entry[0] = 1;
        std::memcpy(entry + 4, &pictureAt, 4);
    }
    blocks += single.substr(12 + 8);
    FILE* file = std::fopen(("missions/" + name + ".blk").c_str(), "wb");
    std::fwrite(blocks.data(), 1, blocks.size(), file);
    std::fclose(file);

    resetMission();
    loadMissionFiles(name.c_str()); // the block set and a table for it
    uint32_t random = 1;
    std::memset(mission.mapHeaderNames.blockFileName, 'B', 12);
    for (Layer& layer : mission.layers) {
        layer.header = {layerSide, layerSide, 1, 1, 0, 0};
        for (int32_t i = 0; i < layerCapacity; i++)
            layer.cells[i] = uint16_t(1 + nextRandom(random) % blockCount);
    }
    for (size_t i = 0; i <= blockCount; i++)
        for (uint8_t& quarter : mission.blockInfo[i].quarter) quarter = uint8_t(nextRandom(random));
    for (char* text : {mission.texts.briefing, mission.texts.victory})
        for (int32_t slot = 0; slot < lineSlotCount; slot++)
            std::memset(text + slot * lineSlotBytes, 'T', 79);
    for (int32_t i = 0; i < stairsCapacity; i++) mission.stairs[i] = {i + 1, 2, 128, 3, i + 4, 256};
    for (int32_t i = 0; i < closetCapacity; i++) {
        mission.closets[i] = {i + 1, 5, 1, "", {1, 2, 3, 4, 5, 1, 2, 3, 4}};
        std::memset(mission.closets[i].name, 'N', closetNameBytes - 1);
    }
    for (int32_t i = 0; i < liftCapacity; i++) {
        mission.lifts[i] = {10, 2, 5, 0, 0, {}};
        for (int32_t k = 0; k < liftFloorSlots; k++) mission.lifts[i].floorPositions[k] = {i + 1, k + 1};
    }
    const ActorType groups[] = {37, 44, 61, 38, 39, 40, 57, 46, 63, 42, 28, 23};
    for (int32_t i = 0; i < exactActorCapacity; i++)
        mission.exactActors[i] = {1 + i % 519, 1 + i / 519, 1 + i % 63, (i * 128) & 1023};
    for (int32_t i = 0; i < randomLocationCapacity; i++)
        storeRandomLocation(mission, i, {1 + i % 519, 1 + i / 519, groups[nextRandom(random) % 12]});

    if (saveMissionFiles(("missions\\" + name).c_str()) != 0) std::abort();
}

// The largest mission for the benchmark's block count, made once and loaded; gives its name.
std::string largestMission(benchmark::State& state) {
    static BenchFolder folder; // removed at the end of the run
    static std::vector<int64_t> made;
    const uint32_t blockCount = uint32_t(state.range(0));
    // Appended: "B" + a temporary string makes GCC 12 warn (-Wrestrict) in release builds.
    std::string name = "B";
    name += std::to_string(blockCount);
    if (std::find(made.begin(), made.end(), state.range(0)) == made.end()) {
        makeLargestMission(name, blockCount);
        made.push_back(state.range(0));
    }
    if (!loadMissionFiles(name.c_str())) std::abort();
    return name;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One open, one read of the whole file and one close per file, into buffers made ready beforehand.
void readWithOneCallEach(const std::string& name, std::vector<std::string>& buffers) {
    for (size_t i = 0; i < 4; i++) {
        std::string path = "missions/" + name + extensions[i];
        int file = ::open(path.c_str(), O_RDONLY);
        if (::read(file, buffers[i].data(), buffers[i].size()) != ssize_t(buffers[i].size())) std::abort();
        ::close(file);
    }
}

// One open, one write of the bytes and one close per file; no flush, as in the editor's figure.
void writeWithOneCallEach(const MissionFileSet& files) {
    const std::string* contents[] = {&files.map, &files.blockInfo, &files.mission};
    const char* names[] = {"missions/ONE.map", "missions/ONE.inf", "missions/ONE.mis"};
    for (size_t i = 0; i < 3; i++) {
        int file = ::open(names[i], O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (::write(file, contents[i]->data(), contents[i]->size()) != ssize_t(contents[i]->size()))
            std::abort();
        ::close(file);
    }
}

void reportSideBySide(benchmark::State& state, double editor, double oneCall) {
    double iterations = double(state.iterations());
    state.counters["editor_ms"] = editor / iterations * 1e3;
    state.counters["one_call_ms"] = oneCall / iterations * 1e3;
    state.counters["ratio"] = editor / oneCall;
}

void noFlush() {
    resetAtomicFileCalls();
    atomicFileCalls.flush = [](int) { return 0; };
    atomicFileCalls.flushFolder = [](const char*) { return 0; };
}

void LoadLargestMission(benchmark::State& state) {
    const std::string name = largestMission(state);
    std::vector<std::string> buffers;
    for (const char* extension : extensions)
        buffers.emplace_back(std::filesystem::file_size("missions/" + name + extension), '\0');
    double editor = 0, oneCall = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        benchmark::DoNotOptimize(loadMissionFiles(name.c_str()));
        double took = threadSeconds() - start;
        editor += took;
        state.SetIterationTime(took);
        start = threadSeconds();
        readWithOneCallEach(name, buffers);
        oneCall += threadSeconds() - start;
    }
    reportSideBySide(state, editor, oneCall);
}

// The save of F12 (straight from the mission), and beside it the same save by way of the encoded
// files (encodeMissionFiles, then writeMissionFiles), which copies the layers once more.
void SaveLargestMission(benchmark::State& state) {
    const std::string base = "missions\\" + largestMission(state);
    noFlush();
    MissionFileSet reference;
    encodeMissionFiles(&reference);
    double editor = 0, oneCall = 0, encoded = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        if (saveMissionFiles(base.c_str()) != 0) std::abort();
        double took = threadSeconds() - start;
        editor += took;
        state.SetIterationTime(took);
        start = threadSeconds();
        writeWithOneCallEach(reference);
        oneCall += threadSeconds() - start;
        start = threadSeconds();
        MissionFileSet files;
        encodeMissionFiles(&files);
        if (writeMissionFiles(base.c_str(), files) != 0) std::abort();
        encoded += threadSeconds() - start;
    }
    reportSideBySide(state, editor, oneCall);
    state.counters["encode_then_write_ms"] = encoded / double(state.iterations()) * 1e3;
    resetAtomicFileCalls();
}

// The whole save with its flushes to the disk, beside the same save without them, both in wall-clock
// time.
void SaveFlushedToDisk(benchmark::State& state) {
    const std::string base = "missions\\" + largestMission(state);
    double flushed = 0, unflushed = 0;
    for (auto _ : state) {
        resetAtomicFileCalls();
        Clock::time_point start = Clock::now();
        if (saveMissionFiles(base.c_str()) != 0) std::abort();
        double took = secondsSince(start);
        flushed += took;
        state.SetIterationTime(took);
        noFlush();
        start = Clock::now();
        if (saveMissionFiles(base.c_str()) != 0) std::abort();
        unflushed += secondsSince(start);
    }
    double iterations = double(state.iterations());
    state.counters["with_flush_ms"] = flushed / iterations * 1e3;
    state.counters["without_flush_ms"] = unflushed / iterations * 1e3;
    resetAtomicFileCalls();
}

BENCHMARK(LoadLargestMission)->Arg(65535)->Arg(84)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLargestMission)->Arg(65535)->Arg(84)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFlushedToDisk)->Arg(65535)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
