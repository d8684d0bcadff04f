// One presentation's pixel work on the windowed direct path: a 320 x 200 frame of palette indices
// turned into 32-bit desktop pixels by convertPixels32, at scale mode 0 (1:1) and 2 (doubled). In the
// same run, for scale: memcpy of as many output bytes, and SDL's own 8-bit-to-32-bit conversion of
// the same frame (a surface blit; SDL_ConvertPixels takes no palette formats), which at scale 2 needs
// a second, scaled blit.
#include "platform/display.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/reference/sdl_blit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t frameWidth = 320;
constexpr int32_t frameHeight = 200;

// A busy picture: every palette index, in no run the converter could take a short cut on.
std::vector<uint8_t> sourceFrame() {
    std::vector<uint8_t> pixels(size_t(frameWidth) * frameHeight);
    uint32_t state = 12345;
    for (uint8_t& pixel : pixels) {
        state = state * 1103515245u + 12345u;
        pixel = uint8_t(state >> 16);
    }
    return pixels;
}

// The display state and colour table as a windowed set-up on a 32-bit desktop leaves them.
void setUpDisplay(uint32_t scaleMode) {
    resetDisplayState();
    display.scaleMode = scaleMode;
    display.frameWidth = frameWidth;
    display.frameHeight = frameHeight;
    display.outputWidth = scaleMode ? 2 * frameWidth : frameWidth;
    display.outputHeight = scaleMode ? 2 * frameHeight : frameHeight;
    display.screenDepth = 32;
    for (uint32_t i = 0; i < 256; i++) palette.colourLookup[i] = (i * 0x9E3779B1u) & 0xFFFFFFu;
}

int32_t scaleFactor(int64_t scaleMode) {
    return scaleMode ? 2 : 1;
}

size_t outputBytes(int64_t scaleMode) {
    return size_t(frameWidth) * frameHeight * 4 * size_t(scaleFactor(scaleMode) * scaleFactor(scaleMode));
}

void ConvertPixels32(benchmark::State& state) {
    setUpDisplay(uint32_t(state.range(0)));
    std::vector<uint8_t> source = sourceFrame();
    std::vector<uint8_t> output(outputBytes(state.range(0)));
    int32_t pitch = int32_t(display.outputWidth * 4);
    for (auto _ : state) {
        convertPixels32(output.data(), source.data(), pitch);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(output.size()));
}

void MemcpyOfTheOutput(benchmark::State& state) {
    std::vector<uint8_t> from(outputBytes(state.range(0)), 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()));
}

void SdlBlit8To32(benchmark::State& state) {
    setUpDisplay(uint32_t(state.range(0)));
    std::vector<uint8_t> source = sourceFrame();
    SdlReferenceBlit* blit = sdlReferenceOpen(source.data(), frameWidth, frameHeight, palette.colourLookup,
                                              scaleFactor(state.range(0)));
    if (!blit) {
        state.SkipWithError(sdlReferenceError());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(sdlReferenceConvert(blit));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes(state.range(0))));
    sdlReferenceClose(blit);
}

} // namespace

BENCHMARK(ConvertPixels32)->ArgName("scale")->Arg(0)->Arg(2);
BENCHMARK(MemcpyOfTheOutput)->ArgName("scale")->Arg(0)->Arg(2);
BENCHMARK(SdlBlit8To32)->ArgName("scale")->Arg(0)->Arg(2);
