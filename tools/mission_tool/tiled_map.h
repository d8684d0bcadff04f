#pragma once
// A map of the Tiled map editor as its two file formats (TMX, and the JSON map format) carry it: one
// model, with a reader and a writer for each format over it (tiled_tmx.cpp, tiled_json.cpp). It holds
// what missions use and what a designer may add in Tiled that an import must see to refuse: tile and
// object layers, groups, image layers, tilesets (external or embedded) and custom properties.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A custom property as Tiled writes it: its type ("string", "int", "float", "bool", "color", "file",
// "object", "class") and its value as text ("12", "true", "two\nlines").
struct TiledProperty {
    std::string name;
    std::string type = "string";
    std::string value;
};
using TiledProperties = std::vector<TiledProperty>;

// The property named, or null.
const TiledProperty* findProperty(const TiledProperties& properties, const std::string& name);
// Appends a property.
void addProperty(TiledProperties* properties, const std::string& name, const std::string& type,
                 const std::string& value);

// The high bits of a global tile id that flip or rotate the tile; the rest is the id.
constexpr uint32_t gidFlipBits = 0xF0000000u;

struct TiledImage {
    std::string source; // relative to the file that names it
    int32_t width = 0, height = 0;
};

struct TiledTile {
    int32_t id = 0;
    std::string type; // Tiled's class of the tile
    TiledProperties properties;
    TiledImage image; // tiles of an image collection only
};

struct TiledTileset {
    uint32_t firstGid = 0;
    std::string source; // an external tileset's file, relative to the map; empty when embedded
    // What an embedded tileset, or the external file once read, holds:
    std::string name;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileCount = 0, columns = 0;
    int32_t offsetX = 0, offsetY = 0;
    std::string objectAlignment; // "" (unspecified), "topleft", ...
    TiledImage image;            // the one image of an image tileset; empty for a collection
    TiledProperties properties;
    std::vector<TiledTile> tiles; // the tiles that carry something, by id
};

// The tile of the tileset with the id, or null.
const TiledTile* findTile(const TiledTileset& tileset, int32_t id);

enum class TiledObjectShape : uint8_t { rectangle, point, ellipse, polygon, polyline, text };

struct TiledPoint {
    double x = 0, y = 0;
};

struct TiledObject {
    int32_t id = 0;
    std::string name, type;
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    uint32_t gid = 0; // a tile object's tile, with its flip bits; 0 for the other shapes
    bool visible = true;
    std::string templateFile; // an object made from a template: its file
    TiledObjectShape shape = TiledObjectShape::rectangle;
    std::vector<TiledPoint> points; // polygon and polyline, relative to (x, y)
    TiledProperties properties;
};

enum class TiledLayerKind : uint8_t { tiles, objects, group, image };

// How a tile layer's cells are written: as text, or as base64 of little-endian 32-bit ids, raw or
// compressed.
enum class TiledEncoding : uint8_t { csv, base64, base64Zlib, base64Gzip };

struct TiledLayer {
    TiledLayerKind kind = TiledLayerKind::tiles;
    int32_t id = 0;
    std::string name;
    bool visible = true;
    double opacity = 1;
    double offsetX = 0, offsetY = 0;
    double parallaxX = 1, parallaxY = 1;
    TiledProperties properties;
    // Tile layers: width x height global tile ids, row by row, as encoded.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> cells;
    TiledEncoding encoding = TiledEncoding::csv;
    // Object layers:
    std::string colour; // "#rrggbb" the objects are drawn in, or empty
    std::vector<TiledObject> objects;
    // Groups:
    std::vector<TiledLayer> layers;
};

struct TiledMap {
    std::string orientation = "orthogonal";
    std::string renderOrder = "right-down";
    int32_t width = 0, height = 0;
    int32_t tileWidth = 16, tileHeight = 16;
    bool infinite = false;
    std::string backgroundColour; // "#rrggbb", or empty
    int32_t nextLayerId = 1, nextObjectId = 1;
    TiledProperties properties;
    std::vector<TiledTileset> tilesets; // by ascending first gid
    std::vector<TiledLayer> layers;     // bottom first
};

// Limits every reader keeps to, whatever a file says: a layer's cells, the depth of nested groups.
constexpr int64_t tiledLayerCellLimit = int64_t(1) << 22;      // 2048 x 2048
constexpr int64_t tiledMapCellLimit = tiledLayerCellLimit * 8; // over all tile layers
constexpr int32_t tiledGroupDepthLimit = 32;
constexpr size_t tiledTilesetLimit = 64;

// The memory a record holds itself (a tile layer's cells included), beyond the records inside it (a
// tile's properties, a layer's objects): what the readers count as they take each record.
uint64_t tiledHeldBytes(const TiledProperty& property);
uint64_t tiledHeldBytes(const TiledTile& tile);
uint64_t tiledHeldBytes(const TiledObject& object);
uint64_t tiledHeldBytes(const TiledLayer& layer);
uint64_t tiledHeldBytes(const TiledTileset& tileset);
// The held bytes of every record of a map (its embedded tilesets included) or of a tileset.
uint64_t tiledModelBytes(const TiledMap& map);
uint64_t tiledModelBytes(const TiledTileset& tileset);

// The tileset that a gid (without its flip bits) belongs to: the one with the largest first gid not
// above it; null for gid 0 or a gid below every tileset.
const TiledTileset* tilesetOfGid(const TiledMap& map, uint32_t gid);

// A number as the formats write it: integers without a fraction, others with as many digits as
// needed to read back the same double.
std::string tiledNumber(double value);

// A name as the readers' messages quote it: "layer 1".
std::string inQuotes(const std::string& text);

// Text in memory opened as a file for the streaming readers (an empty text reads as at its end); null
// when it cannot be.
std::FILE* openTextAsFile(const std::string& text);

// Runs a reader of a file over text in memory.
template <typename Read> bool readTextAsFile(const std::string& text, std::string* error, Read read) {
    std::FILE* file = openTextAsFile(text);
    if (!file) {
        *error = "no memory to read the text";
        return false;
    }
    const bool done = read(file);
    std::fclose(file);
    return done;
}
