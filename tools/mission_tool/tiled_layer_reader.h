#pragma once
// What every Tiled layer holds, read once for both formats: a layer's attributes (TMX) or members (JSON)
// through a small adapter each reader gives, with the same limits and messages.
#include "tools/mission_tool/tiled_map.h"

#include <cstdint>
#include <string>

// An element's attributes or an object's members, and how the format writes a value in a message
// ("\"x\"" in TMX, the value itself in JSON).
struct TiledAttributes {
    const void* item;
    // True with the value, or true and out untouched when the name is not there; false, with the value
    // as written, when it is there but no such number.
    bool (*integer)(const void* item, const char* name, int64_t low, int64_t high, int64_t* out,
                    std::string* written);
    bool (*number)(const void* item, const char* name, double* out, std::string* written);
    bool (*flag)(const void* item, const char* name, bool fallback);
    std::string (*text)(const void* item, const char* name);
};

// Reads a layer of the kind set: its name (and where, "layer \"name\"", for messages), visibility, id,
// opacity, offsets and parallax, an object layer's colour, and a tile layer's size within the cell
// limits, counting its cells into cells (over all tile layers read). False with the message.
bool readTiledLayer(const TiledAttributes& a, TiledLayer* layer, int64_t* cells, std::string* where,
                    std::string* error);
