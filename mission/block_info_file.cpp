#include "mission/block_info_file.h"

#include "platform/resource_file.h"

#include <cstdlib>
#include <cstring>

static_assert(sizeof(BlockInfo) == 16);

namespace {

size_t seenEntries(const Mission& m) {
    return m.blockCount > 0 ? size_t(m.blockCount) + 1 : 1;
}

} // namespace

size_t blockInfoEntryCount(const Mission& m) {
    return seenEntries(m) + size_t(m.blockInfoKept > 0 ? m.blockInfoKept : 0);
}

bool readBlockInfoFile(Mission& m, const char* path, BlockInfoReadReport* report) {
    std::free(m.blockInfo);
    m.blockInfo = nullptr;
    m.blockInfoKept = 0;
    const size_t seen = seenEntries(m);
    if (report) *report = {false, 0, seen * sizeof(BlockInfo)};
    VirtualFile file = openVirtualFile(path);
    // A file of more entries than the block set in force (read before its own block set, or after a
    // block set was taken away) keeps them all.
    size_t entries = seen;
    if (file != -1) {
        int32_t end = seekVirtualFile(file, 0, 2);
        seekVirtualFile(file, 0, 0);
        size_t inFile = end > 0 ? size_t(end) / sizeof(BlockInfo) : 0;
        if (inFile > blockInfoEntryLimit) inFile = blockInfoEntryLimit;
        if (inFile > entries) entries = inFile;
    }
    const size_t bytes = entries * sizeof(BlockInfo);
    m.blockInfo = static_cast<BlockInfo*>(missionAllocate(bytes));
    if (!m.blockInfo) {
        closeVirtualFile(file);
        return false;
    }
    m.blockInfoKept = int32_t(entries - seen);

    // The file's bytes first, then zeros for every entry it does not fill: a table of zeros read over.
    uint8_t* table = reinterpret_cast<uint8_t*>(m.blockInfo);
    size_t done = 0;
    if (file != -1) {
        // In pieces a 32-bit read count can carry; a short file ends the reading.
        while (done < bytes) {
            size_t piece = bytes - done < (size_t(1) << 30) ? bytes - done : size_t(1) << 30;
            int32_t got = readVirtualFile(file, table + done, uint32_t(piece));
            if (got <= 0) break;
            done += size_t(got);
        }
        if (report) {
            report->opened = true;
            int32_t end = seekVirtualFile(file, 0, 2);
            report->size = end > 0 ? uint64_t(end) : 0;
        }
        closeVirtualFile(file);
    }
    std::memset(table + done, 0, bytes - done);
    return file != -1;
}

void writeBlockInfoFile(const Mission& m, std::string& bytes) {
    if (!m.blockInfo) return;
    bytes.append(reinterpret_cast<const char*>(m.blockInfo), blockInfoEntryCount(m) * sizeof(BlockInfo));
}
