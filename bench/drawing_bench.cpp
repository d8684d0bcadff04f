// The drawing a pass of the main loop does: two layer windows of 21 x 14 blocks (raw floors under
// run-length overlays), and lines of text.
#include "bench/bench_fixtures.h"
#include "mission/mission.h"
#include "platform/frame_buffer.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "render/tile_layer.h"
#include "tests/fixtures/fixture_files.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 32 raw floor blocks and 32 run-length overlays whose gaps show the floor through them.
void loadDemoBlocks() {
    std::vector<BlockSource> blocks;
    for (int i = 0; i < 32; i++) {
        Picture floor = solidPicture(16, 16, uint8_t(16 + i));
        for (uint32_t p = 0; p < 256; p++)
            if ((p + uint32_t(i)) % 7 == 0) floor.pixels[p] = int16_t(200 + i);
        blocks.push_back({true, floor});
    }
    for (int i = 0; i < 32; i++) {
        Picture overlay = solidPicture(16, 16, uint8_t(100 + i));
        for (uint32_t y = 0; y < 16; y++)
            for (uint32_t x = 0; x < 16; x++)
                if ((x + uint32_t(i)) % 8 < 3 || (y > 5 && y < 10))
                    overlay.pixels[y * 16 + x] = transparentPixel;
        blocks.push_back({false, overlay});
    }
    loadBenchBlockSet(blocks);
}

void setUp() {
    setUpBenchScreen();
    resetMission();
    loadDemoBlocks();
    for (int32_t layer = 0; layer < 2; layer++) {
        LayerHeader& header = mission.layers[layer].header;
        header = {64, 48, 1, 1, 0, 0};
        for (int32_t i = 0; i < 64 * 48; i++)
            mission.layers[layer].cells[i] = uint16_t(layer == 0 ? 1 + i % 32 : (i % 3 ? 33 + i % 32 : 0));
    }
}

void TwoLayerWindows(benchmark::State& state) {
    setUp();
    int32_t view = 0;
    for (auto _ : state) {
        clearFrame(0);
        drawLayer(mission.layers[0], view, view / 2, 0, 0, 21, 14);
        drawLayer(mission.layers[1], view, view / 2, 0, 0, 21, 14);
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
        view = (view + 3) % 600; // every fine offset, so blocks straddle the edges
    }
    state.SetItemsProcessed(state.iterations() * 2 * 21 * 14);
}
BENCHMARK(TwoLayerWindows);

void TextLines(benchmark::State& state) {
    setUp(); // the font of the game's glyph size is in its slot
    for (auto _ : state) {
        for (int32_t row = 0; row < 200; row += 10)
            printCentred(row, fontSlot, "CURSOR UP,DOWN - SELECT VALUE TO CHANGE");
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(TextLines);

} // namespace
