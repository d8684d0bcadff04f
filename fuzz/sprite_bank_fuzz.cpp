// Arbitrary bytes as a ".spr" file: the loader must refuse or take them safely, and every frame
// of a bank it takes must draw inside the frame buffer wherever it is placed.
#include "fuzz/fuzz_input_file.h"
#include "render/primitives.h"
#include "render/sprites.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    createFrameBuffer(320, 200, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = fuzzInputPath(".spr");
    if (!writeFuzzInput(path, data, size)) return 0;
    int loaded = loadSpriteBank(0, path);
    std::remove(path);
    if (!loaded) return 0;
    uint32_t frames = spriteBankTable.slots[0].frameCount;
    for (uint32_t frame = 0; frame <= frames + 1 && frame <= 0xFFFF; frame++) {
        spriteFrameInfo(spriteRef(0, frame));
        for (const auto& at : fuzzDrawPositions) drawSprite(at[0], at[1], spriteRef(0, frame));
    }
    freeSpriteBank(0);
    return 0;
}
