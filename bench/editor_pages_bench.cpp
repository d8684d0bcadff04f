// The full-page editors' frames: the parameter page prints 29 labels and about 120 values every
// pass, the message page eleven lines and its cursor. Beside them, what formatting the parameter
// page's values with snprintf alone would cost.
#include "layers/editor_state.h"
#include "mission/mission.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tests/support/fixture_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A 320 x 200 picture and a font of 6 x 6 glyphs with gaps, like the editor's own.
void setUp() {
    createFrameBuffer(320, 200, nullptr);
    std::vector<Picture> glyphs;
    for (uint8_t f = 1; f <= 64; f++) {
        Picture glyph = solidPicture(6, 6, f);
        for (uint32_t p = 0; p < 36; p++)
            if (p % 6 == 5 || p >= 30 || (p + f) % 3 == 0) glyph.pixels[p] = transparentPixel;
        glyphs.push_back(glyph);
    }
    std::string path = "/tmp/qarn-bench-" + std::to_string(::getpid()) + "-font.spr";
    std::string bytes = encodeSpriteBank(glyphs);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    loadSpriteBank(fontSlot, path.c_str());
    std::remove(path.c_str());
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
