/*
 * Counts what the Tiled readers of one import hold, against tiledHeldLimit. A holding starts at
 * zero bytes, and holdBytes adds to it and compares it with the limit. addLookup inserts a key
 * into a lookup's set and charges an estimate of one hashed-set entry, plus a long string key's
 * characters. The charge goes both to the lookup's own tally, which releaseLookup later takes
 * back, and to the import's holding.
 */
#include "tools/mission_tool/tiled_held.h"

#include "tools/mission_tool/tiled_file_limits.h"

namespace {

// An entry of a hashed set: the node (its link, its key, the key's hash) and its bucket, with the
// allocator's own word.
template <typename Key>
constexpr uint64_t lookupEntryBytes = sizeof(void*) + sizeof(Key) + sizeof(size_t) + sizeof(void*) * 2;

} // namespace

TiledHeld tiledImportHolding() {
    return {0, tiledHeldLimit()};
}

std::string tiledHeldProblem(const TiledHeld& held) {
    return "the files hold more than " + std::to_string(held.limit) +
           " bytes of tiles, objects, layers and properties, more than the largest export-tiled writes";
}

bool holdBytes(TiledHeld& held, uint64_t bytes) {
    held.bytes += bytes;
    return held.bytes <= held.limit;
}

bool addLookup(TiledHeld& held, TiledLookup<std::string>& lookup, const std::string& key, bool* fresh) {
    *fresh = lookup.keys.insert(key).second;
    // A key already there charges nothing; the caller tells this false from a refusal by fresh.
    if (!*fresh) return false;
    const uint64_t bytes =
        lookupEntryBytes<std::string> + (key.size() < sizeof(std::string) ? 0 : key.size() + 1);
    lookup.bytes += bytes;
    return holdBytes(held, bytes);
}

bool addLookup(TiledHeld& held, TiledLookup<int32_t>& lookup, int32_t key, bool* fresh) {
    *fresh = lookup.keys.insert(key).second;
    if (!*fresh) return false;
    lookup.bytes += lookupEntryBytes<int32_t>;
    return holdBytes(held, lookupEntryBytes<int32_t>);
}
