#pragma once
// What the Tiled readers of one import hold, counted as they take each record: a file under its size
// limit made of the cheapest records, or a map naming the same large tileset many times, is refused once
// the readers hold more than the largest export does (tiledHeldLimit), before memory runs short.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct TiledHeld {
    uint64_t bytes = 0, limit = 0;
};

// A holding of one import, up to tiledHeldLimit().
TiledHeld tiledImportHolding();

// The reason a reader gives once the import holds too much.
std::string tiledHeldProblem(const TiledHeld& held);

// Counts bytes taken; false once the import holds more than its limit.
bool holdBytes(TiledHeld& held, uint64_t bytes);

// Makes room in a list for one more record, counting the room the list grows by, and the old room and
// the new together while the list moves; false, growing nothing, when that is more than the limit.
template <typename T> bool holdRoomFor(TiledHeld& held, std::vector<T>& list) {
    if (list.size() < list.capacity()) return true;
    const size_t grown = list.capacity() < 4 ? 4 : list.capacity() * 2;
    if (held.bytes + grown * sizeof(T) > held.limit) return holdBytes(held, grown * sizeof(T));
    list.reserve(grown);
    return holdBytes(held, (grown - list.size()) * sizeof(T));
}

// Lets a list's spare room go once it is whole.
template <typename T> void releaseRoom(TiledHeld& held, std::vector<T>& list) {
    held.bytes -= (list.capacity() - list.size()) * sizeof(T);
    list.shrink_to_fit();
}

// The names of an owner's properties (or the ids of a tileset's tiles) while the owner is read, to find
// one there twice; each entry counts until the owner ends.
template <typename Key> struct TiledLookup {
    std::unordered_set<Key> keys;
    uint64_t bytes = 0;
};

// Adds a key; false with fresh set when it is there already, false when the import holds too much.
bool addLookup(TiledHeld& held, TiledLookup<std::string>& lookup, const std::string& key, bool* fresh);
bool addLookup(TiledHeld& held, TiledLookup<int32_t>& lookup, int32_t key, bool* fresh);
// Lets the lookup go once its owner ends.
template <typename Key> void releaseLookup(TiledHeld& held, TiledLookup<Key>& lookup) {
    held.bytes -= lookup.bytes;
    lookup = TiledLookup<Key>();
}
