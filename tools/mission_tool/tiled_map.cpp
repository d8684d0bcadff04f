#include "tools/mission_tool/tiled_map.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

const TiledProperty* findProperty(const TiledProperties& properties, const std::string& name) {
    for (const TiledProperty& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

void addProperty(TiledProperties* properties, const std::string& name, const std::string& type,
                 const std::string& value) {
    properties->push_back({name, type, value});
}

const TiledTile* findTile(const TiledTileset& tileset, int32_t id) {
    for (const TiledTile& t : tileset.tiles)
        if (t.id == id) return &t;
    return nullptr;
}

const TiledTileset* tilesetOfGid(const TiledMap& map, uint32_t gid) {
    const TiledTileset* found = nullptr;
    for (const TiledTileset& t : map.tilesets)
        if (gid != 0 && t.firstGid <= gid && (!found || t.firstGid > found->firstGid)) found = &t;
    return found;
}

std::string tiledNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        return text;
    }
    char text[40];
    for (int digits = 6; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}
