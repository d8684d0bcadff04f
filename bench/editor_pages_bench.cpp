// The full-page editors' frames: the parameter page prints 29 labels and about 120 values every
// pass, the message page eleven lines and its cursor. Beside them, what formatting the parameter
// page's values with snprintf alone would cost.
#include "bench/bench_fixtures.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "render/primitives.h"
#include "render/sprites.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

void setUp() {
    setUpBenchScreen();
    editor.key = 0;
}

// Values of every width up to the largest the page allows.
void fillParameters() {
    int32_t* words = reinterpret_cast<int32_t*>(&mission.parameters);
    for (size_t i = 0; i < sizeof(MissionParameters) / sizeof(int32_t); i++)
        words[i] = int32_t(i * 397 % 2049);
    mission.parameters.victoryCondition = 15;
}

void ParameterPage(benchmark::State& state) {
    setUp();
    fillParameters();
    for (auto _ : state) {
        editParameters();
        clearFrame(0);
        drawParameterOverlay();
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
}
BENCHMARK(ParameterPage);

void SnprintfOfTheParameterValues(benchmark::State& state) {
    fillParameters();
    const int32_t* words = reinterpret_cast<const int32_t*>(&mission.parameters);
    char text[12];
    for (auto _ : state) {
        for (size_t i = 0; i < sizeof(MissionParameters) / sizeof(int32_t); i++) {
            std::snprintf(text, sizeof text, "%d", words[i]);
            benchmark::DoNotOptimize(text[0]);
        }
    }
}
BENCHMARK(SnprintfOfTheParameterValues);

void MessagePage(benchmark::State& state) {
    setUp();
    for (int32_t i = 0; i < textLinesShown; i++)
        std::memset(mission.texts.briefing + lineSlotBytes * i, 'A' + i, typedLineLimit);
    messageEditor.textBlink = 16; // the cursor shown
    for (auto _ : state) {
        editTexts();
        clearFrame(0);
        drawTextOverlay();
        benchmark::DoNotOptimize(frameBuffer.pixels[0]);
    }
}
BENCHMARK(MessagePage);

} // namespace
