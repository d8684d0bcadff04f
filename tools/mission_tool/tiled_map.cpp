/*
 * Helpers over the Tiled map model: lookups by property name, tile id and gid, number formatting
 * for the writers, and in-memory text opened as a FILE for the streaming readers. They also
 * estimate the memory a model holds. Each record's own size is added to the out-of-line size of
 * its strings and arrays. tiledModelBytes walks layers, nested groups, objects, tilesets and tiles
 * and sums them.
 */
#include "tools/mission_tool/tiled_map.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Searches in order, so when a name appears twice the earlier property is returned.
const TiledProperty* findProperty(const TiledProperties& properties, const std::string& name) {
    for (const TiledProperty& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

void addProperty(TiledProperties* properties, const std::string& name, const std::string& type,
                 const std::string& value) {
    properties->push_back({name, type, value});
}

// Searches in order; the first tile with the id wins.
const TiledTile* findTile(const TiledTileset& tileset, int32_t id) {
    for (const TiledTile& t : tileset.tiles)
        if (t.id == id) return &t;
    return nullptr;
}

namespace {

// A string's characters when they lie outside the string itself (beyond the short-string room).
uint64_t heldTextBytes(const std::string& text) {
    // Counts strings shorter than sizeof(std::string) as stored inside the object, and longer ones
    // as their characters plus a terminator. With a 32-byte std::string, 31 characters count 0 and
    // 32 count 33.
    return text.size() < sizeof(std::string) ? 0 : text.size() + 1;
}

uint64_t propertiesBytes(const TiledProperties& properties) {
    uint64_t bytes = 0;
    for (const TiledProperty& p : properties) bytes += tiledHeldBytes(p);
    return bytes;
}

uint64_t layersBytes(const std::vector<TiledLayer>& layers) {
    uint64_t bytes = 0;
    for (const TiledLayer& layer : layers) {
        // Recurses into a layer's children, so groups nested at any depth are counted.
        bytes += tiledHeldBytes(layer) + propertiesBytes(layer.properties) + layersBytes(layer.layers);
        for (const TiledObject& o : layer.objects) bytes += tiledHeldBytes(o) + propertiesBytes(o.properties);
    }
    return bytes;
}

} // namespace

uint64_t tiledHeldBytes(const TiledProperty& property) {
    return sizeof property + heldTextBytes(property.name) + heldTextBytes(property.type) +
           heldTextBytes(property.value);
}

uint64_t tiledHeldBytes(const TiledTile& tile) {
    return sizeof tile + heldTextBytes(tile.type) + heldTextBytes(tile.image.source);
}

uint64_t tiledHeldBytes(const TiledObject& object) {
    return sizeof object + heldTextBytes(object.name) + heldTextBytes(object.type) +
           heldTextBytes(object.templateFile) + object.points.size() * sizeof(TiledPoint);
}

uint64_t tiledHeldBytes(const TiledLayer& layer) {
    // Counts cells from width x height rather than from the cells vector, with both widened to 64
    // bits before multiplying.
    const uint64_t cells =
        layer.kind == TiledLayerKind::tiles ? uint64_t(layer.width) * uint64_t(layer.height) : 0;
    return sizeof layer + heldTextBytes(layer.name) + heldTextBytes(layer.colour) + cells * sizeof(uint32_t);
}

uint64_t tiledHeldBytes(const TiledTileset& tileset) {
    return sizeof tileset + heldTextBytes(tileset.source) + heldTextBytes(tileset.name) +
           heldTextBytes(tileset.objectAlignment) + heldTextBytes(tileset.image.source);
}

uint64_t tiledModelBytes(const TiledTileset& tileset) {
    uint64_t bytes = tiledHeldBytes(tileset) + propertiesBytes(tileset.properties);
    for (const TiledTile& tile : tileset.tiles)
        bytes += tiledHeldBytes(tile) + propertiesBytes(tile.properties);
    return bytes;
}

uint64_t tiledModelBytes(const TiledMap& map) {
    uint64_t bytes = sizeof map + heldTextBytes(map.orientation) + heldTextBytes(map.renderOrder) +
                     heldTextBytes(map.backgroundColour) + propertiesBytes(map.properties) +
                     layersBytes(map.layers);
    for (const TiledTileset& t : map.tilesets) bytes += tiledModelBytes(t);
    return bytes;
}

// Takes the largest first gid not above gid, without relying on the tilesets' order. Example: with
// first gids 1 and 65, gid 70 gives the second, gid 64 the first, and gid 0 null.
const TiledTileset* tilesetOfGid(const TiledMap& map, uint32_t gid) {
    const TiledTileset* found = nullptr;
    for (const TiledTileset& t : map.tilesets)
        if (gid != 0 && t.firstGid <= gid && (!found || t.firstGid > found->firstGid)) found = &t;
    return found;
}

std::string tiledNumber(double value) {
    // Whole values below 1e15 in size print as plain integers within long long's range: 3.0
    // becomes "3".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        return text;
    }
    char text[40];
    // Tries 6 to 17 significant digits and keeps the first text that reads back equal, so 0.1
    // stays "0.1". 17 digits always reproduce a double, and NaN never compares equal, so it ends
    // with the 17-digit form.
    for (int digits = 6; digits <= 17; digits++) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

std::FILE* openTextAsFile(const std::string& text) {
    // Empty text opens a one-byte static buffer and reads that byte, so the reader sees end of
    // file at once.
    static char none = 0;
    if (!text.empty()) return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::FILE* file = fmemopen(&none, 1, "r");
    if (file) std::fgetc(file);
    return file;
}
