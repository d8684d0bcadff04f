// A long run of the whole editor on random input (tests/soak/soak_input.h) over all nine modes, the
// help pages, the name prompts and the layer options page, with the mission's and the editors'
// invariants checked after every pass and, every few thousand passes, a save and load round trip: what
// a save of the loaded mission writes must equal what was saved.
//
// The normal test suite runs a short soak. The full run of a million passes, under AddressSanitizer
// and UndefinedBehaviorSanitizer:
//
//   ./test.sh --sanitize -R Soak
//   QARN_SOAK_FRAMES=1000000 QARN_SOAK_SEED=1 build/sanitize/tests/test_soak
//
// A failure names the seed and the pass it happened after; the same seed repeats the run exactly.
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "platform/host_sim.h"
#include "shell/main_loop.h"
#include "shell/mission_commands.h"
#include "shell/startup.h"
#include "tests/soak/full_mission.h"
#include "tests/soak/soak_input.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/editor_invariants.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int64_t shortRunPasses = 5000;
constexpr int64_t roundTripEvery = 2000;
// A page that is still open after this long has swallowed the input that should have ended it: the
// editor is then made to quit instead of waiting for ever, and the run reports where it stopped.
constexpr uint32_t stuckAfterMs = 60000;
constexpr int32_t violationsShown = 10;
const char* const roundTripName = "SOAKTRIP";

// How far the run got: the most of each kind of object, and the largest layer, seen at a round trip.
struct SoakDepth {
    int32_t exactActors, randomLocations, stairs, closets, lifts, largestLayerCells;
};

struct SoakRun {
    uint32_t seed;
    int64_t passes;     // to run
    int64_t passesDone; // seen by the hook
    int64_t roundTrips;
    int64_t passesInMode[editorModeCount];
    SoakDepth depth;
    std::string failure; // the first thing that broke, empty while everything holds
};

SoakRun run;

void noteDepth() {
    SoakDepth now = {};
    for (const ExactActor& a : mission.exactActors) now.exactActors += exactActorInUse(a);
    for (const RandomLocation& r : mission.randomLocations) now.randomLocations += randomLocationInUse(r);
    for (const StairsRecord& s : mission.stairs) now.stairs += stairsInUse(s);
    for (const NetworkCloset& c : mission.closets) now.closets += closetInUse(c);
    for (const Lift& l : mission.lifts) now.lifts += liftInUse(l);
    for (const Layer& layer : mission.layers)
        now.largestLayerCells = std::max(now.largestLayerCells, layer.header.xSize * layer.header.ySize);
    SoakDepth& d = run.depth;
    d.exactActors = std::max(d.exactActors, now.exactActors);
    d.randomLocations = std::max(d.randomLocations, now.randomLocations);
    d.stairs = std::max(d.stairs, now.stairs);
    d.closets = std::max(d.closets, now.closets);
    d.lifts = std::max(d.lifts, now.lifts);
    d.largestLayerCells = std::max(d.largestLayerCells, now.largestLayerCells);
}

int64_t numberFromEnvironment(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    return *end == 0 && value > 0 ? value : fallback;
}

// Where two encodings of one file first differ, or empty when they are equal.
std::string difference(const char* file, const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) at++;
    return std::string(file) + " differs from byte " + std::to_string(at) + " (" +
           std::to_string(expected.size()) + " bytes saved, " + std::to_string(actual.size()) + " now)";
}

// Saves the mission as the F12 command does, loads it back as F11 does, and compares what a save of
// the loaded mission writes with what was saved and with the files on disk.
std::string roundTripFailure() {
    MissionFileSet saved;
    encodeMissionFiles(&saved);
    const std::string base = std::string("missions\\") + roundTripName;
    if (saveMissionFiles(base.c_str()) != 0) return "the round trip's save failed";
    const std::string onDisk = std::string("missions/") + roundTripName;
    for (std::string d :
         {difference(".map on disk", saved.map, readFile(onDisk + ".map")),
          difference(".mis on disk", saved.mission, readFile(onDisk + ".mis")),
          saved.hasBlockInfo ? difference(".inf on disk", saved.blockInfo, readFile(onDisk + ".inf"))
                             : std::string()})
        if (!d.empty()) return d;
    if (!loadStartMission(roundTripName)) return "the round trip's load found no mission file";
    MissionFileSet loaded;
    encodeMissionFiles(&loaded);
    // Without a table nothing was saved for it; the load then makes one of zeros for the block set.
    const std::string expectedBlockInfo =
        saved.hasBlockInfo ? saved.blockInfo : std::string(size_t(mission.blockCount + 1) * 16, '\0');
    if (!loaded.hasBlockInfo) return "no block-info table after the round trip";
    for (std::string d :
         {difference(".map", saved.map, loaded.map), difference(".inf", expectedBlockInfo, loaded.blockInfo),
          difference(".mis", saved.mission, loaded.mission)})
        if (!d.empty()) return "after the round trip " + d;
    run.roundTrips++;
    return "";
}

void fail(const std::string& what) {
    run.failure = what;
    simSetQuitAt(simNow()); // Esc at the next wait
}

void afterEachPass() {
    run.passesDone++;
    run.passesInMode[editor.mode]++;
    if (!run.failure.empty()) return;
    std::vector<std::string> broken = invariantViolations();
    if (!broken.empty()) {
        std::string what;
        for (size_t i = 0; i < broken.size() && i < size_t(violationsShown); i++) what += "\n  " + broken[i];
        if (broken.size() > size_t(violationsShown)) what += "\n  ...";
        fail("invariants broken:" + what);
        return;
    }
    const bool last = run.passesDone >= run.passes;
    if (run.passesDone % roundTripEvery == 0 || last) {
        noteDepth();
        std::string why = roundTripFailure();
        if (!why.empty()) {
            fail(why);
            return;
        }
    }
    if (last) {
        simSetQuitAt(simNow());
        return;
    }
    simSetQuitAt(simNow() + stuckAfterMs);
    queueNextInput();
}

// Unscaled, so each pass presents 320 x 200 pixels only.
class Soak : public EditorProcessTest {
  protected:
    void SetUp() override {
        EditorProcessTest::SetUp();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
};

TEST_F(Soak, RandomInputKeepsEveryInvariantAndEverySaveLoadsBack) {
    namespace fs = std::filesystem;
    // A mission with only its block set, for loads that keep the map empty but change the blocks, and
    // one that fills the editor's lists to their edges.
    fs::copy_file(folder.file("missions/DEMO.blk"), folder.file("missions/BLKONLY.blk"));
    ASSERT_TRUE(writeFullMission(folder.path(), "FULL"));

    run = {};
    run.seed = uint32_t(numberFromEnvironment("QARN_SOAK_SEED", 1));
    run.passes = numberFromEnvironment("QARN_SOAK_FRAMES", shortRunPasses);
    startSoakInput(run.seed, run.passes, {"DEMO", "BLKONLY", "FULL", roundTripName});
    mainLoopHooks.afterPass = afterEachPass;
    simSetQuitAt(stuckAfterMs);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(runEditor(), exitStatusOk);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const SoakInputCounts& c = soakInputCounts();
    std::printf(
        "[ soak     ] seed %u: %lld of %lld passes in %.1f s; %lld round trips; %lld keys, %lld characters, "
        "%lld presses, %lld strokes; %lld help pages, %lld option pages, %lld loads, %lld saves, "
        "%lld prompts cancelled, %lld undos, %lld redos\n",
        run.seed, (long long)run.passesDone, (long long)run.passes, seconds, (long long)run.roundTrips,
        (long long)c.keys, (long long)c.characters, (long long)c.presses, (long long)c.strokes,
        (long long)c.helpPages, (long long)c.optionPages, (long long)c.loads, (long long)c.saves,
        (long long)c.cancelledPrompts, (long long)c.undos, (long long)c.redos);
    std::printf("[ soak     ] most seen at a round trip: %d exact actors, %d random locations, %d stairs, %d "
                "closets, "
                "%d lifts; largest layer %d cells\n",
                run.depth.exactActors, run.depth.randomLocations, run.depth.stairs, run.depth.closets,
                run.depth.lifts, run.depth.largestLayerCells);
    std::printf("[ soak     ] passes in modes 0 to 8:");
    for (int64_t n : run.passesInMode) std::printf(" %lld", (long long)n);
    std::printf("\n");
    const std::string repeat =
        "QARN_SOAK_SEED=" + std::to_string(run.seed) + " QARN_SOAK_FRAMES=" + std::to_string(run.passes);
    EXPECT_TRUE(run.failure.empty()) << "seed " << run.seed << ", after pass " << run.passesDone
                                     << " (virtual " << simNow() << " ms): " << run.failure
                                     << "\nrepeat with " << repeat;
    EXPECT_EQ(run.passesDone, run.passes)
        << "seed " << run.seed << ": the editor stopped after pass " << run.passesDone
        << " (a page that never ended, or an Esc that reached the main loop); repeat with " << repeat;
    if (run.failure.empty()) {
        EXPECT_EQ(run.roundTrips, run.passes / roundTripEvery + (run.passes % roundTripEvery ? 1 : 0));
    }
}

} // namespace
