// The overlays of the exact actor and random actor editors with every slot in use: 2048 actors and
// 32768 locations counted each frame, drawn either all in view (stacked on the visible cells) or
// spread over a 260 x 260 map of which one screen is in view.
#include "bench/bench_fixtures.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "objects/exact_actor_editor.h"
#include "objects/random_location_editor.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tests/fixtures/fixture_files.h"

#include <benchmark/benchmark.h>

namespace {

// Beside the font, actor banks of 130 frames of 16 x 16 run-length pictures with gaps, their hot
// spots at the centre.
void setUp() {
    setUpBenchScreen();
    std::vector<Picture> frames;
    for (int f = 1; f <= 130; f++) {
        Picture picture = withHotSpot(solidPicture(16, 16, uint8_t(f)), 8, 8);
        for (uint32_t p = 0; p < 256; p++)
            if ((p % 16 + p / 16 + uint32_t(f)) % 5 == 0) picture.pixels[p] = transparentPixel;
        frames.push_back(picture);
    }
    for (uint32_t slot = playerSlot; slot <= sadistSlot; slot++) loadBenchBank(slot, frames);
}

// The cell of slot i: on the 20 x 12 visible cells from (1, 1), or spread over a 260 x 260 map.
void slotCell(int32_t i, bool allInView, int32_t* x, int32_t* y) {
    *x = allInView ? 1 + i % 19 : 1 + (i * 7) % 259;
    *y = allInView ? 1 + (i / 19) % 12 : 1 + (i / 37 * 5) % 259;
}

void ExactActorOverlay(benchmark::State& state) {
    setUp();
    bool allInView = state.range(0) != 0;
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        ExactActor& actor = mission.exactActors[i];
        slotCell(i, allInView, &actor.x, &actor.y);
        actor.type = 5 + i % 59;
        actor.direction = (i * 128) & 1023;
    }
    exactActorEditor.hoveredActor = 7;
    for (auto _ : state) {
        clearFrame(0);
        drawExactActorOverlay();
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
    state.SetItemsProcessed(state.iterations() * exactActorCapacity);
}
BENCHMARK(ExactActorOverlay)->ArgName("allInView")->Arg(0)->Arg(1);

void RandomLocationOverlay(benchmark::State& state) {
    setUp();
    bool allInView = state.range(0) != 0;
    for (int32_t i = 0; i < randomLocationCapacity; i++) {
        RandomLocation location = {0, 0, randomLocationTypes[i % randomLocationTypeCount].type};
        slotCell(i, allInView, &location.x, &location.y);
        storeRandomLocation(mission, i, location);
    }
    randomLocationEditor.hoveredLocation = 7;
    for (auto _ : state) {
        clearFrame(0);
        drawRandomLocationOverlay();
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
    state.SetItemsProcessed(state.iterations() * randomLocationCapacity);
}
BENCHMARK(RandomLocationOverlay)->ArgName("allInView")->Arg(0)->Arg(1);

} // namespace
