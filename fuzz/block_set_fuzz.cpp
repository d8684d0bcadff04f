// Arbitrary bytes as a ".blk" file: the loader must refuse or take them safely, and every block of
// a set it takes must draw inside the frame buffer, alone and through a layer of all its blocks.
#include "fuzz/fuzz_input_file.h"
#include "mission/mission.h"
#include "render/block_set.h"
#include "render/primitives.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    createFrameBuffer(320, 200, nullptr);
    resetMission();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = fuzzInputPath(".blk");
    if (!writeFuzzInput(path, data, size)) return 0;
    int loaded = loadBlockSet(path);
    std::remove(path);
    if (loaded) {
        uint32_t count = blockSet.count;
        for (uint32_t n = 0; n <= count + 1 && n <= 0x10000; n++)
            for (const auto& at : fuzzDrawPositions) drawBlock(at[0], at[1], n);
        // A layer showing every block in turn, scrolled so that blocks straddle every edge.
        Layer& layer = mission.layers[0];
        layer.header = {20, 13, 1, 1, 1, 1};
        for (int32_t i = 0; i < 20 * 13; i++) layer.cells[i] = uint16_t(count ? 1 + uint32_t(i) % count : 0);
        drawLayer(mission.layers[0], 7, 5, 0, 0, 21, 14);
        drawLayer(mission.layers[0], 0, 0, -3, -3, 21, 14);
    }
    resetBlockSet();
    return 0;
}
