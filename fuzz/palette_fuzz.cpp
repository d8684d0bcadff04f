// Arbitrary bytes as "qarn.pal": the loader reads at most its 768 bytes, whatever the file's size.
#include "fuzz/fuzz_input_file.h"
#include "platform/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = fuzzInputPath(".pal");
    if (!writeFuzzInput(path, data, size)) return 0;
    loadPalette(path);
    std::remove(path);
    return 0;
}
