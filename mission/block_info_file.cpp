#include "mission/block_info_file.h"

#include "platform/resource_file.h"

#include <cstdlib>
#include <cstring>

static_assert(sizeof(BlockInfo) == 16);

size_t blockInfoEntryCount(const Mission& m) {
    return m.blockCount > 0 ? size_t(m.blockCount) + 1 : 1;
}

bool readBlockInfoFile(Mission& m, const char* path) {
    std::free(m.blockInfo);
    m.blockInfo = nullptr;
    const size_t bytes = blockInfoEntryCount(m) * sizeof(BlockInfo);
    m.blockInfo = static_cast<BlockInfo*>(missionAllocate(bytes));
    if (!m.blockInfo) return false;
    std::memset(m.blockInfo, 0, bytes);

    VirtualFile file = openVirtualFile(path);
    if (file == -1) return false;
    // In pieces a 32-bit read count can carry; a short file ends the reading.
    uint8_t* into = reinterpret_cast<uint8_t*>(m.blockInfo);
    for (size_t done = 0; done < bytes;) {
        size_t piece = bytes - done < (size_t(1) << 30) ? bytes - done : size_t(1) << 30;
        int32_t got = readVirtualFile(file, into + done, uint32_t(piece));
        if (got <= 0) break;
        done += size_t(got);
    }
    closeVirtualFile(file);
    return true;
}

void writeBlockInfoFile(const Mission& m, std::string& bytes) {
    if (!m.blockInfo) return;
    bytes.append(reinterpret_cast<const char*>(m.blockInfo), blockInfoEntryCount(m) * sizeof(BlockInfo));
}
