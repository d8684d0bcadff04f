// The unchanged-picture test that every presentation now makes first, on the editor's 320 x 200
// frame, beside one conversion of it (convert_bench) that it spares when nothing changed:
//   SameBytes        the frame the screen shows, byte for byte (modes 7 and 8 at rest)
//   OtherBackground  the map modes' other black background: bytes differ, colours do not
//   NewFrame         one pixel differs at the very end: the whole frame is compared and kept
#include "platform/shown_picture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t frameWidth = 320;
constexpr uint32_t frameHeight = 200;

// Palette entries 0 and 1 show alike, as in our game data; every other entry is a colour of its own.
void knownColours() {
    resetShownPicture();
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; i++) colours[i] = i < 2 ? 0 : i * 0x9E3779B1u;
    setShownColours(colours);
}

// A resting map mode: the background everywhere but a status line and a pointer.
std::vector<uint8_t> restingFrame(uint8_t background) {
    std::vector<uint8_t> frame(size_t(frameWidth) * frameHeight, background);
    for (uint32_t x = 0; x < frameWidth; x += 3) frame[190 * frameWidth + x] = 200;
    for (uint32_t y = 95; y < 105; y++) std::memset(&frame[y * frameWidth + 155], 250, 10);
    return frame;
}

void SameBytes(benchmark::State& state) {
    knownColours();
    std::vector<uint8_t> frame = restingFrame(0);
    frameAlreadyShown(frame.data(), frameWidth, frameHeight);
    for (auto _ : state) benchmark::DoNotOptimize(frameAlreadyShown(frame.data(), frameWidth, frameHeight));
}

void OtherBackground(benchmark::State& state) {
    knownColours();
    std::vector<uint8_t> shown = restingFrame(0), other = restingFrame(1);
    frameAlreadyShown(shown.data(), frameWidth, frameHeight);
    frameAlreadyShown(other.data(), frameWidth, frameHeight); // the first time compares colour by colour
    for (auto _ : state) {
        benchmark::DoNotOptimize(frameAlreadyShown(other.data(), frameWidth, frameHeight));
        benchmark::DoNotOptimize(frameAlreadyShown(shown.data(), frameWidth, frameHeight));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void NewFrame(benchmark::State& state) {
    knownColours();
    std::vector<uint8_t> a = restingFrame(0), b = restingFrame(1);
    b.back() = 7;
    a.back() = 9;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frameAlreadyShown(a.data(), frameWidth, frameHeight));
        benchmark::DoNotOptimize(frameAlreadyShown(b.data(), frameWidth, frameHeight));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

} // namespace

BENCHMARK(SameBytes);
BENCHMARK(OtherBackground);
BENCHMARK(NewFrame);
