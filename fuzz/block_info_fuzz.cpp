// Arbitrary bytes as a ".inf" file, read with a block count taken from the input's first two bytes:
// the table has count + 1 entries, or the file's whole entries when it holds more (those beyond the
// block count are kept to be written back), holding the file's bytes and zeros after them.
#include "fuzz/fuzz_input_file.h"
#include "mission/block_info_file.h"
#include "mission/mission.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    mission.blockCount = int32_t(data[0] | data[1] << 8);
    const uint8_t* file = data + 2;
    const size_t fileSize = size - 2;
    const char* path = fuzzInputPath(".inf");
    if (!writeFuzzInput(path, file, fileSize)) return 0;
    bool read = readBlockInfoFile(mission, path);
    std::remove(path);
    if (!read || !mission.blockInfo) __builtin_trap();

    static std::string saved; // kept from input to input with its memory
    saved.clear();
    writeBlockInfoFile(mission, saved);
    const size_t seen = size_t(mission.blockCount) + 1, inFile = fileSize / 16;
    const size_t tableBytes = (inFile > seen ? inFile : seen) * 16;
    if (saved.size() != tableBytes) __builtin_trap();
    if (size_t(mission.blockInfoKept) != tableBytes / 16 - seen) __builtin_trap();
    const size_t fromFile = fileSize < tableBytes ? fileSize : tableBytes;
    if (std::memcmp(saved.data(), file, fromFile) != 0) __builtin_trap();
    // The rest is zeros (compared a piece at a time, which keeps the fuzzer's comparison tracing cheap).
    static const char zeros[4096] = {};
    for (size_t at = fromFile; at < tableBytes; at += sizeof zeros) {
        size_t piece = tableBytes - at < sizeof zeros ? tableBytes - at : sizeof zeros;
        if (std::memcmp(saved.data() + at, zeros, piece) != 0) __builtin_trap();
    }
    return 0;
}
