// Arbitrary bytes as a ".map" file: the reader keeps every layer within its 520 x 520 buffer, and
// the map it read saves as a file that reads back to the very same file.
#include "fuzz/fuzz_input_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    resetMission();
    return 0;
}

namespace {

std::string readAndSave(const char* path) {
    resetMissionKeepingCells(); // as a load does: the reader clears every cell it does not fill
    readMapFile(mission, path);
    for (const Layer& layer : mission.layers) {
        const LayerHeader& h = layer.header;
        if (h.xSize < 0 || h.ySize < 0 || h.xSize > layerSide || h.ySize > layerSide) __builtin_trap();
    }
    std::string saved;
    writeMapFile(mission, saved);
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = fuzzInputPath(".map");
    if (!writeFuzzInput(path, data, size)) return 0;
    std::string once = readAndSave(path);
    // A new file each time: truncating one that exists makes the file system write it out at once.
    std::remove(path);
    if (!writeFuzzInput(path, reinterpret_cast<const uint8_t*>(once.data()), once.size())) return 0;
    std::string twice = readAndSave(path);
    std::remove(path);
    if (once != twice) __builtin_trap();
    return 0;
}
