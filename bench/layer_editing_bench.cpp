// The work of the two layer editing modes in one pass, without the layers themselves: the handler
// with a button held, the overlay and the status lines.
#include "bench/bench_fixtures.h"
#include "editor/editor_state.h"
#include "editor/layer_status.h"
#include "layers/block_info_editor.h"
#include "layers/layer_geometry.h"
#include "layers/map_editor.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tests/fixtures/fixture_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 4 x 4 editor markers and 64 raw blocks beside the font: pictures of about the game data's size.
void setUp() {
    setUpBenchScreen();
    resetMission();
    std::vector<Picture> markers;
    for (uint8_t f = 1; f <= 23; f++) markers.push_back(solidPicture(4, 4, uint8_t(100 + f)));
    loadBenchBank(editorSlot, markers);
    std::vector<BlockSource> blocks;
    for (int i = 0; i < 64; i++) blocks.push_back({true, solidPicture(16, 16, uint8_t(16 + i))});
    loadBenchBlockSet(blocks);
    mission.blockCount = int32_t(blockSet.count);
    std::free(mission.blockInfo);
    mission.blockInfo =
        static_cast<BlockInfo*>(std::calloc(size_t(mission.blockCount) + 1, sizeof(BlockInfo)));
    layerEdit.selectedBlock = 12;
    layerEdit.cursorCellX = 7;
    layerEdit.cursorCellY = 4;
}

void MapEditorPass(benchmark::State& state) {
    setUp();
    editor.mode = mapEditorMode;
    editor.key = 0;
    editor.mouseButtons = 1; // painting
    mapSelection = {markArea, 2, 3, 9, 8, 0, 0, false};
    for (auto _ : state) {
        mapEditorFrame();
        drawMapEditorOverlay();
        drawLayerStatus(true);
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
}
BENCHMARK(MapEditorPass);

void BlockInfoEditorPass(benchmark::State& state) {
    setUp();
    editor.mode = blockInfoEditorMode;
    editor.key = 0;
    editor.mouseButtons = 1; // setting bits
    editor.cursorX = 40;
    editor.cursorY = 36;
    for (auto _ : state) {
        blockInfoEditorFrame();
        drawBlockInfoOverlay();
        drawLayerStatus(true);
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
}
BENCHMARK(BlockInfoEditorPass);

// A paste of a whole screen's worth of cells (20 x 13) onto a wrapping layer.
void PasteScreen(benchmark::State& state) {
    setUp();
    editor.mode = mapEditorMode;
    editor.key = keyT;
    editor.mouseButtons = 0;
    mission.layers[0].header = {64, 48, 1, 1, 1, 1};
    mapSelection = {markNone, 0, 0, 0, 0, 20, 13, true};
    layerEdit.cursorCellX = 50;
    layerEdit.cursorCellY = 40;
    for (auto _ : state) {
        mapEditorFrame();
        benchmark::DoNotOptimize(mission.layers[0].cells[0]);
    }
}
BENCHMARK(PasteScreen);

} // namespace
