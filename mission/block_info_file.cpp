#include "mission/block_info_file.h"

#include "platform/resource_file.h"

#include <cstdlib>
#include <cstring>

static_assert(sizeof(BlockInfo) == 16);

size_t blockInfoEntryCount(const Mission& m) {
    return m.blockCount > 0 ? size_t(m.blockCount) + 1 : 1;
}

bool readBlockInfoFile(Mission& m, const char* path, BlockInfoReadReport* report) {
    std::free(m.blockInfo);
    m.blockInfo = nullptr;
    const size_t bytes = blockInfoEntryCount(m) * sizeof(BlockInfo);
    if (report) *report = {false, 0, bytes};
    m.blockInfo = static_cast<BlockInfo*>(missionAllocate(bytes));
    if (!m.blockInfo) return false;

    // The file's bytes first, then zeros for every entry it does not fill: a table of zeros read over.
    uint8_t* table = reinterpret_cast<uint8_t*>(m.blockInfo);
    size_t done = 0;
    VirtualFile file = openVirtualFile(path);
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
