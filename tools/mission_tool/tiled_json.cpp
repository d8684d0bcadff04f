/*
 * Reads Tiled's JSON map and tileset files into the TiledMap model and writes a map back as JSON.
 * Reading streams the file through nlohmann's callback parser: JsonChunks feeds bytes a chunk at a
 * time and cuts off overlong tokens, and onJsonEvent keeps one JsonContainer per open object or
 * list to decide what each member is and to drop what the reader does not use. When a property,
 * tile, tileset, layer or object ends, the matching take function turns it into a model record in
 * its owner's JsonTaken, and the parse then lets the parsed value go. A record's problem waits in
 * the owner with ownerMark where the owner's name belongs, and failTaken reports it once
 * readMapBody, readTilesetBody or readLayer reaches that check. Writing builds an ordered_json
 * tree member by member, so members come out in the order they are set.
 */
#include "tools/mission_tool/tiled_json.h"

#include "tools/mission_tool/tiled_file_limits.h"
#include "tools/mission_tool/tiled_held.h"
#include "tools/mission_tool/tiled_layer_data.h"
#include "tools/mission_tool/tiled_layer_reader.h"
#include "tools/mission_tool/tiled_map.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <unordered_set>

// Read into a map of members, written in Tiled's order of members.
using InJson = nlohmann::json;
using Json = nlohmann::ordered_json;

namespace {

// ---- Reading ---------------------------------------------------------------------------------

// The parse reports each value as it comes and keeps only what the reader may take: members it does
// not know go at once, and each property, tile, object, layer and tileset is taken into the model when
// it ends and let go. A record's problems wait in its owner until the owner is read, so that they are
// said in the order the owner's checks take and name the owner.

struct JsonMapReader {
    // Only the first problem is kept, since fail never overwrites it, so the message names the
    // earliest failed check.
    std::string error;
    // Passed to readTiledLayer by address; takeLayer copies it in from JsonStream and back, so the
    // total spans layers read by separate readers.
    int64_t cells = 0; // of every tile layer read so far
};

// Sets "where: problem" only when no error is there yet, and returns false so it can end an &&
// chain of checks; a later failure in the same chain leaves the first message in place.
bool fail(JsonMapReader& r, const std::string& where, const std::string& problem) {
    if (r.error.empty()) r.error = where + ": " + problem;
    return false;
}

// A refusal for what the reader will not hold, which ends the parse at once.
struct JsonRefusal {
    // Thrown from inside the parse callback and caught in parseJsonFile, so a refusal ends the
    // whole parse at once instead of waiting in an owner as a record's problem does.
    std::string message;
};

// Stands for the owner's name in a record's message until the owner is read.
const std::string ownerMark = "\x01";

// Null both for a value that is not an object and for a missing member, so callers can treat an
// absent member as "keep the default".
const InJson* member(const InJson& j, const char* name) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

// The members as the layer reader (tiled_layer_reader.h) takes them; the reader's own look-ups below go
// through the same.
bool jsonInteger(const void* item, const char* name, int64_t low, int64_t high, int64_t* out,
                 std::string* written) {
    // An absent member returns true and leaves *out as it was, so the caller's default stands. A
    // non-number becomes NaN, and NaN fails the floor comparison, so it is refused like a
    // fraction: 3.0 gives 3, while 3.5 or a value above high return false, with *written holding
    // the member's JSON text for the message.
    const InJson* value = member(*static_cast<const InJson*>(item), name);
    if (!value) return true;
    double number = value->is_number() ? value->get<double>() : NAN;
    *written = value->dump();
    if (!value->is_number() || number != std::floor(number) || number < double(low) || number > double(high))
        return false;
    *out = int64_t(number);
    return true;
}

// As jsonInteger: absent is success with *out untouched, and *written keeps the text of a refused
// value for the caller's message.
bool jsonNumber(const void* item, const char* name, double* out, std::string* written) {
    const InJson* value = member(*static_cast<const InJson*>(item), name);
    if (!value) return true;
    *written = value->dump();
    if (!value->is_number() || !std::isfinite(value->get<double>())) return false;
    *out = value->get<double>();
    return true;
}

// Gives fallback both when the member is absent and when it is not a boolean.
bool jsonFlag(const void* item, const char* name, bool fallback) {
    const InJson* value = member(*static_cast<const InJson*>(item), name);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

// Empty for absent and non-string members alike, so callers that must tell the two apart check
// member() first, as the tile and object "type" look-ups do.
std::string jsonText(const void* item, const char* name) {
    const InJson* value = member(*static_cast<const InJson*>(item), name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Bundles the JSON object with the accessors above into a TiledAttributes, so readTiledLayer can
// read a layer's shared members without knowing it is JSON.
TiledAttributes adapted(const InJson& j) {
    return {&j, jsonInteger, jsonNumber, jsonFlag, jsonText};
}

// Starts from *out so an absent member keeps the default. The narrowing to int32_t holds because
// every call here passes bounds within the int32 range. A refusal reads, for example, "map: width
// 2.5 is not a whole number in 0..2147483647".
bool intMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where, int64_t low,
               int64_t high, int32_t* out) {
    int64_t value = *out;
    std::string written;
    if (!jsonInteger(&j, name, low, high, &value, &written))
        return fail(r, where,
                    std::string(name) + " " + written + " is not a whole number in " + std::to_string(low) +
                        ".." + std::to_string(high));
    *out = int32_t(value);
    return true;
}

// Takes only non-negative integers up to 0xFFFFFFFF; a negative, fractional or non-numeric gid is
// refused, and an absent one leaves *out as it was.
bool gidMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where, uint32_t* out) {
    const InJson* value = member(j, name);
    if (!value) return true;
    if (!value->is_number_unsigned() || value->get<uint64_t>() > 0xFFFFFFFFull)
        return fail(r, where, std::string(name) + " " + value->dump() + " is not a global tile id");
    *out = uint32_t(value->get<uint64_t>());
    return true;
}

// fail runs only when jsonNumber refuses, because of the short-circuit ||.
bool numberMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where,
                  double* out) {
    std::string written;
    return jsonNumber(&j, name, out, &written) ||
           fail(r, where, std::string(name) + " " + written + " is not a number");
}

std::string stringMember(const InJson& j, const char* name) {
    return jsonText(&j, name);
}

bool boolMember(const InJson& j, const char* name, bool fallback) {
    return jsonFlag(&j, name, fallback);
}

// What an open container is to the reader.
enum class JsonKind : uint8_t {
    // Ignored containers are still pushed on the stack so its depth matches the parse, but every
    // value inside them is let go.
    ignored, // and all inside it
    map,
    tileset,
    tile,
    property,
    propertyValue, // a list or object as a property's value
    layer,
    object,
    offset, // a tileset's tileoffset
    point,
    properties,
    // The list kinds say which record kind their elements become in kindOf.
    tilesets,
    tiles,
    layers,
    objects,
    points,
    // A tile layer's "data" list; its numbers are gathered into bytes by gatherCell, not kept as
    // JSON values.
    cells,
    shown, // kept empty: only that it is there counts (an object's text, a list member that is no list)
};

// The records taken from inside an open record, and the first problem met in each kind of them.
struct JsonTaken {
    // Filled by takeProperty as each property ends, then moved out by takeProperties when the
    // owner is read.
    TiledProperties properties;
    // Property names seen so far, for refusing a name given twice.
    TiledLookup<std::string> names;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledTile> tiles;
    // Tile ids seen so far in this tileset, for refusing a repeated id.
    TiledLookup<int32_t> tileIds;
    std::vector<TiledObject> objects;
    std::vector<TiledLayer> layers;
    // The first problem of each kind, with ownerMark in place of the owner's name; once set, later
    // records of that kind are not taken.
    std::string propertiesProblem, tilesetsProblem, tilesProblem, objectsProblem, layersProblem;
    // On an object, two counts: polyline points in the high 32 bits and polygon points in the low
    // 32, set by takeEnded when each list ends.
    uint64_t elements = 0; // of a list of points, or inside a property's value
};

struct JsonContainer {
    JsonKind kind;
    bool array;
    // Updated at each key event and read by kindOf and the value handler to know which member a
    // nested container or value belongs to.
    std::string key; // of an object: the member being read
    JsonTaken taken;
};

// A layer's cells as the parse gathers them: the numbers of a layer's "data" list become one binary value
// of 32-bit ids in the list's place, four bytes a cell where a JSON value each would take four times as
// much. A list with an element that is no id, or more elements than a layer may have, becomes a binary
// value of the other subtype: the count of its elements (8 bytes) and what is wrong with the first such
// element.
constexpr uint8_t cellsSubtype = 0, badCellsSubtype = 1;

struct JsonStream {
    // Makes the root object a tileset rather than a map in kindOf.
    bool tilesetFile = false;
    // The shared budget every taken record is counted against; exceeding it throws a JsonRefusal.
    TiledHeld* held = nullptr;
    uint64_t textLimit = 0;
    // Index i holds the container at parse depth i; onJsonEvent trims entries left by containers
    // the parse discarded.
    std::vector<JsonContainer> open; // by depth
    // Each id as the four bytes of a uint32_t in the machine's own order, read back by memcpy in
    // readTileData.
    std::vector<uint8_t> ids;        // of the list of cells being read
    // Every element of the data list, including those past the limit and bad ones, so the count
    // mismatch message uses the true total.
    uint64_t count = 0;
    std::string cellProblem;
    int64_t cells = 0; // of every tile layer read so far
    InJson::binary_t rootCells;
};

// Counts what a record taken holds beyond its place in its list, which the list makes room for first.
template <typename T> void refuseHeld(JsonStream& s, std::vector<T>& list, uint64_t bytes) {
    // Reserves room for the list to grow and counts the record's heap bytes; sizeof the record is
    // subtracted by callers because the list's room already covers it. Either refusal throws,
    // ending the parse.
    if (!holdRoomFor(*s.held, list) || !holdBytes(*s.held, bytes))
        throw JsonRefusal{tiledHeldProblem(*s.held)};
}

// An absent image leaves the source empty and the sizes at their defaults.
bool readImage(JsonMapReader& r, const InJson& j, const std::string& where, TiledImage* image) {
    image->source = stringMember(j, "image");
    return intMember(r, j, "imagewidth", where, 0, INT32_MAX, &image->width) &&
           intMember(r, j, "imageheight", where, 0, INT32_MAX, &image->height);
}

// A problem of a record met while its owner is open, named from the owner once the owner is read.
bool failTaken(JsonMapReader& r, const std::string& where, const std::string& problem) {
    // An empty problem means none. A problem beginning with ownerMark has the mark swapped for
    // where: "<mark>, tile 5: ..." read under where "tileset \"blocks\"" becomes "tileset
    // \"blocks\", tile 5: ...". A problem without the mark is kept whole, and an earlier error is
    // never replaced.
    if (problem.empty()) return true;
    if (r.error.empty()) r.error = problem.rfind(ownerMark, 0) == 0 ? where + problem.substr(1) : problem;
    return false;
}

// The "not a list" check comes before the waiting property problem, so a properties member of the
// wrong type is named as such; a non-list arrives here as an empty "shown" container, found by
// member().
bool takeProperties(JsonMapReader& r, const InJson& owner, const std::string& where, JsonTaken& taken,
                    TiledProperties* out) {
    const InJson* list = member(owner, "properties");
    if (list && !list->is_array()) return fail(r, where, "properties is not a list");
    if (!failTaken(r, where, taken.propertiesProblem)) return false;
    *out = std::move(taken.properties);
    return true;
}

// A property, taken when it ends: problems wait in its owner.
void takeProperty(JsonStream& s, const InJson& p, JsonTaken& owner) {
    // After the first failed property, later ones are skipped so the owner keeps the first
    // problem.
    if (!owner.propertiesProblem.empty()) return;
    // A bare value in the properties list also reaches here from the value event and is refused
    // the same way.
    if (!p.is_object() || !member(p, "name") || !p["name"].is_string()) {
        owner.propertiesProblem = ownerMark + ": a property has no name";
        return;
    }
    TiledProperty property;
    property.name = p["name"].get<std::string>();
    // A property without a string type is taken as a string property.
    property.type = member(p, "type") && p["type"].is_string() ? p["type"].get<std::string>() : "string";
    const InJson* value = member(p, "value");
    // The value becomes text: integers keep their written digits, other numbers go through
    // tiledNumber, and lists or objects keep their JSON text.
    if (!value)
        property.value.clear();
    else if (value->is_string())
        property.value = value->get<std::string>();
    else if (value->is_boolean())
        property.value = value->get<bool>() ? "true" : "false";
    else if (value->is_number_integer())
        property.value = value->dump();
    else if (value->is_number())
        property.value = tiledNumber(value->get<double>());
    else
        property.value = value->dump();
    bool fresh = false;
    // False with fresh set means the name was new but the budget refused it, which ends the parse;
    // false without fresh means the name was already there.
    if (!addLookup(*s.held, owner.names, property.name, &fresh)) {
        if (fresh) throw JsonRefusal{tiledHeldProblem(*s.held)};
        owner.propertiesProblem = ownerMark + ": the property " + inQuotes(property.name) + " is there twice";
        return;
    }
    refuseHeld(s, owner.properties, tiledHeldBytes(property) - sizeof property);
    owner.properties.push_back(std::move(property));
}

// The order of checks decides which problem is reported first: sizes, then properties, image,
// tileoffset and last the tiles' waiting problem. The name, or else the source, labels the
// messages.
bool readTilesetBody(JsonMapReader& r, const InJson& j, JsonTaken& taken, TiledTileset* t) {
    t->name = stringMember(j, "name");
    const std::string where = "tileset " + inQuotes(t->name.empty() ? t->source : t->name);
    if (!intMember(r, j, "tilewidth", where, 0, INT32_MAX, &t->tileWidth) ||
        !intMember(r, j, "tileheight", where, 0, INT32_MAX, &t->tileHeight) ||
        !intMember(r, j, "tilecount", where, 0, INT32_MAX, &t->tileCount) ||
        !intMember(r, j, "columns", where, 0, INT32_MAX, &t->columns) ||
        !takeProperties(r, j, where, taken, &t->properties) || !readImage(r, j, where, &t->image))
        return false;
    t->objectAlignment = stringMember(j, "objectalignment");
    // Reads the offset only when the member is there, named "..., tileoffset" in its messages.
    if (const InJson* offset = member(j, "tileoffset"))
        if (!intMember(r, *offset, "x", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetX) ||
            !intMember(r, *offset, "y", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetY))
            return false;
    const InJson* tiles = member(j, "tiles");
    if (tiles && !tiles->is_array()) return fail(r, where, "tiles is not a list");
    if (!failTaken(r, where, taken.tilesProblem)) return false;
    t->tiles = std::move(taken.tiles);
    return true;
}

// own is the tile's own taken records (its properties) and owner is the tileset's. A local reader
// collects the message with ownerMark as its start, so that a missing id becomes "<mark>: a tile
// has no id" and later "tileset \"blocks\": a tile has no id".
void takeTile(JsonStream& s, const InJson& element, JsonTaken& own, JsonTaken& owner) {
    if (!owner.tilesProblem.empty()) return;
    JsonMapReader r;
    TiledTile tile;
    const std::string& where = ownerMark;
    bool read = true;
    if (!member(element, "id"))
        read = fail(r, where, "a tile has no id");
    else
        read = intMember(r, element, "id", where, 0, INT32_MAX, &tile.id);
    // Built even when the id failed, in which case tile.id still holds its default.
    const std::string tileWhere = where + ", tile " + std::to_string(tile.id);
    if (read) {
        // Takes "type" when present, otherwise "class".
        tile.type = member(element, "type") ? stringMember(element, "type") : stringMember(element, "class");
        bool fresh = false;
        // A repeated id is this tile's problem; a budget refusal on a new id ends the parse.
        if (!addLookup(*s.held, owner.tileIds, tile.id, &fresh)) {
            if (fresh) throw JsonRefusal{tiledHeldProblem(*s.held)};
            read = fail(r, tileWhere, "the tile is there twice");
        }
    }
    // Runs only when the id was read, and stops at the first failure.
    read = read && takeProperties(r, element, tileWhere, own, &tile.properties) &&
           readImage(r, element, tileWhere, &tile.image);
    if (!read) {
        owner.tilesProblem = r.error;
        return;
    }
    // Gives back the room held for the tile's properties list before the tile's bytes are counted
    // whole below.
    releaseRoom(*s.held, tile.properties);
    refuseHeld(s, owner.tiles, tiledHeldBytes(tile) - sizeof tile);
    owner.tiles.push_back(std::move(tile));
}

// elements is the count the parse saw, including points it dropped past 4096, so a list of 5000
// points holds 4096 here yet is refused as "more than 4096 points".
bool readPoints(JsonMapReader& r, const InJson& list, const std::string& where, uint64_t elements,
                std::vector<TiledPoint>* points) {
    if (!list.is_array()) return fail(r, where, "the points are not a list");
    if (elements > 4096) return fail(r, where, "more than 4096 points");
    for (const InJson& p : list) {
        TiledPoint point;
        // Every point needs both x and y; a bare value in the list fails here too.
        if (!p.is_object() || !member(p, "x") || !member(p, "y"))
            return fail(r, where, "a point is not an object with x and y");
        if (!numberMember(r, p, "x", where, &point.x) || !numberMember(r, p, "y", where, &point.y))
            return false;
        points->push_back(point);
    }
    return true;
}

// lineElements and polygonElements are the two halves of the object's point counts; the value
// event passes zeros for a bare value in an objects list, which fails as not an object.
void takeObject(JsonStream& s, const InJson& j, JsonTaken& own, JsonTaken& owner, uint64_t lineElements,
                uint64_t polygonElements) {
    if (!owner.objectsProblem.empty()) return;
    JsonMapReader r;
    const std::string& layerWhere = ownerMark;
    TiledObject o;
    // A lambda so each check can return early while the problem still lands in owner below.
    const auto read = [&] {
        if (!j.is_object()) return fail(r, layerWhere, "an object is not an object");
        if (!intMember(r, j, "id", layerWhere + ", an object", 0, INT32_MAX, &o.id)) return false;
        o.name = stringMember(j, "name");
        o.type = member(j, "type") ? stringMember(j, "type") : stringMember(j, "class");
        // For example "<mark>, object 7 \"door\"", or without the name part when the object has
        // none.
        const std::string where = layerWhere + ", object " + std::to_string(o.id) +
                                  (o.name.empty() ? std::string() : " " + inQuotes(o.name));
        o.templateFile = stringMember(j, "template");
        o.visible = boolMember(j, "visible", true);
        if (!numberMember(r, j, "x", where, &o.x) || !numberMember(r, j, "y", where, &o.y) ||
            !numberMember(r, j, "width", where, &o.width) ||
            !numberMember(r, j, "height", where, &o.height) ||
            !numberMember(r, j, "rotation", where, &o.rotation) || !gidMember(r, j, "gid", where, &o.gid) ||
            !takeProperties(r, j, where, own, &o.properties))
            return false;
        // When several shape members are there, the first in this order wins: point, ellipse,
        // text, polyline, polygon; an object with none keeps o's default shape.
        if (boolMember(j, "point", false))
            o.shape = TiledObjectShape::point;
        else if (boolMember(j, "ellipse", false))
            o.shape = TiledObjectShape::ellipse;
        else if (member(j, "text"))
            o.shape = TiledObjectShape::text;
        else if (const InJson* line = member(j, "polyline")) {
            o.shape = TiledObjectShape::polyline;
            return readPoints(r, *line, where, lineElements, &o.points);
        } else if (const InJson* polygon = member(j, "polygon")) {
            o.shape = TiledObjectShape::polygon;
            return readPoints(r, *polygon, where, polygonElements, &o.points);
        }
        return true;
    };
    if (!read()) {
        owner.objectsProblem = r.error;
        return;
    }
    refuseHeld(s, owner.objects, tiledHeldBytes(o) - sizeof o);
    owner.objects.push_back(std::move(o));
}

// count comes from the width and height readTiledLayer set. A 10 by 10 layer needs 100 cells: a
// list gathered as 400 bytes gives listed 100 and is taken, while a bad list's stored count is
// compared first, so a wrong total is reported before a bad element.
bool readTileData(JsonMapReader& r, const InJson& j, const std::string& where, TiledLayer* layer) {
    const size_t count = size_t(layer->width) * size_t(layer->height);
    // Chunks are kept only as an empty "shown" value, enough to see that they are there.
    if (member(j, "chunks")) return fail(r, where, "the layer is stored in chunks, as an infinite map");
    const InJson* data = member(j, "data");
    if (!data) return fail(r, where, "the layer has no data");
    std::string problem;
    if (data->is_binary()) { // a list of ids, as the parse gathered it
        // Marks the list form, so writing the layer back gives a list again.
        layer->encoding = TiledEncoding::csv;
        const InJson::binary_t& bytes = data->get_binary();
        const bool bad = bytes.subtype() == badCellsSubtype;
        uint64_t listed = bytes.size() / sizeof(uint32_t);
        // A bad list's first 8 bytes hold its element count and the rest its first problem.
        if (bad) std::memcpy(&listed, bytes.data(), sizeof listed);
        if (listed != count)
            return fail(r, where,
                        "the data holds " + std::to_string(listed) + " cells, not the layer's " +
                            std::to_string(count));
        if (bad) return fail(r, where, std::string(bytes.begin() + sizeof listed, bytes.end()));
        layer->cells.resize(count);
        if (count) std::memcpy(layer->cells.data(), bytes.data(), count * sizeof(uint32_t));
        return true;
    }
    if (!data->is_string()) return fail(r, where, "the data is neither a list nor base64 text");
    // An absent encoding is taken as base64, the other form Tiled writes for string data.
    const std::string encoding = member(j, "encoding") ? stringMember(j, "encoding") : "base64";
    if (!layerEncodingNamed(encoding, stringMember(j, "compression"), &layer->encoding, &problem) ||
        !decodeLayerData(data->get<std::string>(), layer->encoding, count, &layer->cells, &problem))
        return fail(r, where, problem);
    return true;
}

// A layer, read when it ends from its members and the records taken inside it.
bool readLayer(JsonMapReader& r, const InJson& j, int32_t depth, JsonTaken& taken, TiledLayer* layer) {
    // A bare value in a layers list is named "layers" as it has no name of its own.
    if (!j.is_object()) return fail(r, "layers", "a layer is not an object");
    const std::string type = stringMember(j, "type");
    const std::string named = "layer " + inQuotes(stringMember(j, "name"));
    if (type == "tilelayer")
        layer->kind = TiledLayerKind::tiles;
    else if (type == "objectgroup")
        layer->kind = TiledLayerKind::objects;
    else if (type == "group")
        layer->kind = TiledLayerKind::group;
    else if (type == "imagelayer")
        layer->kind = TiledLayerKind::image;
    else
        return fail(r, named, "the layer type " + inQuotes(type) + " is not one Tiled writes");
    std::string where, problem;
    // readTiledLayer reads the members every layer kind shares, sets where for the later messages
    // and adds this layer's cells to r.cells; its problem already names the layer.
    if (!readTiledLayer(adapted(j), layer, &r.cells, &where, &problem)) {
        if (r.error.empty()) r.error = problem;
        return false;
    }
    if (!takeProperties(r, j, where, taken, &layer->properties)) return false;
    switch (layer->kind) {
    case TiledLayerKind::tiles:
        return readTileData(r, j, where, layer);
    case TiledLayerKind::objects: {
        const InJson* objects = member(j, "objects");
        if (objects && !objects->is_array()) return fail(r, where, "objects is not a list");
        if (!failTaken(r, where, taken.objectsProblem)) return false;
        layer->objects = std::move(taken.objects);
        return true;
    }
    case TiledLayerKind::group: {
        // depth counts the layers open around this one, so groups nested past tiledGroupDepthLimit
        // are refused.
        if (depth >= tiledGroupDepthLimit) return fail(r, where, "groups are nested too deep");
        const InJson* layers = member(j, "layers");
        if (layers && !layers->is_array()) return fail(r, "map", "layers is not a list");
        if (!failTaken(r, where, taken.layersProblem)) return false;
        layer->layers = std::move(taken.layers);
        return true;
    }
    case TiledLayerKind::image:
        return true;
    }
    return true;
}

// The running cell total is carried in and out even when the layer fails, so later layers count on
// from it.
void takeLayer(JsonStream& s, const InJson& j, int32_t depth, JsonTaken& own, JsonTaken& owner) {
    if (!owner.layersProblem.empty()) return;
    JsonMapReader r;
    r.cells = s.cells;
    TiledLayer layer;
    const bool read = readLayer(r, j, depth, own, &layer);
    s.cells = r.cells;
    if (!read) {
        owner.layersProblem = r.error;
        return;
    }
    refuseHeld(s, owner.layers, tiledHeldBytes(layer) - sizeof layer);
    owner.layers.push_back(std::move(layer));
}

// The tileset count is checked before this one is read; a firstgid absent keeps 0 and is refused
// with one given as 0. With a source, the body lies in another file, so no other member is read
// here.
void takeTileset(JsonStream& s, const InJson& element, JsonTaken& own, JsonTaken& owner) {
    if (!owner.tilesetsProblem.empty()) return;
    JsonMapReader r;
    TiledTileset tileset;
    const auto read = [&] {
        if (owner.tilesets.size() == tiledTilesetLimit) return fail(r, "map", "more than 64 tilesets");
        if (!gidMember(r, element, "firstgid", "a tileset", &tileset.firstGid)) return false;
        if (tileset.firstGid == 0) return fail(r, "a tileset", "its firstgid is missing or 0");
        tileset.source = stringMember(element, "source");
        return !tileset.source.empty() || readTilesetBody(r, element, own, &tileset);
    };
    if (!read()) {
        owner.tilesetsProblem = r.error;
        return;
    }
    refuseHeld(s, owner.tilesets, tiledHeldBytes(tileset) - sizeof tileset);
    owner.tilesets.push_back(std::move(tileset));
}

// Checks run in this order, so the first problem reported is the first in it: type, sizes and ids,
// properties, infinite, then the tilesets' and layers' waiting problems.
bool readMapBody(JsonMapReader& r, const InJson& j, JsonTaken& taken, TiledMap* map) {
    if (!j.is_object()) return fail(r, "map", "the JSON is not an object");
    if (stringMember(j, "type") != "map") return fail(r, "map", "the JSON's type is not \"map\"");
    map->orientation = stringMember(j, "orientation");
    map->renderOrder = stringMember(j, "renderorder");
    map->infinite = boolMember(j, "infinite", false);
    map->backgroundColour = stringMember(j, "backgroundcolor");
    if (!intMember(r, j, "width", "map", 0, INT32_MAX, &map->width) ||
        !intMember(r, j, "height", "map", 0, INT32_MAX, &map->height) ||
        !intMember(r, j, "tilewidth", "map", 0, INT32_MAX, &map->tileWidth) ||
        !intMember(r, j, "tileheight", "map", 0, INT32_MAX, &map->tileHeight) ||
        !intMember(r, j, "nextlayerid", "map", 0, INT32_MAX, &map->nextLayerId) ||
        !intMember(r, j, "nextobjectid", "map", 0, INT32_MAX, &map->nextObjectId) ||
        !takeProperties(r, j, "map", taken, &map->properties))
        return false;
    if (map->infinite) return fail(r, "map", "the map is infinite: ours have a fixed size");
    const InJson* tilesets = member(j, "tilesets");
    if (tilesets && !tilesets->is_array()) return fail(r, "map", "tilesets is not a list");
    if (!failTaken(r, "map", taken.tilesetsProblem)) return false;
    map->tilesets = std::move(taken.tilesets);
    const InJson* layers = member(j, "layers");
    if (layers && !layers->is_array()) return fail(r, "map", "layers is not a list");
    if (!failTaken(r, "map", taken.layersProblem)) return false;
    map->layers = std::move(taken.layers);
    return true;
}

// The members each record keeps; any other goes as it comes.
bool knownMember(JsonKind kind, const std::string& key) {
    static const std::unordered_set<std::string> map = {
        "type",      "orientation", "renderorder", "infinite",     "backgroundcolor", "width",    "height",
        "tilewidth", "tileheight",  "nextlayerid", "nextobjectid", "properties",      "tilesets", "layers"};
    static const std::unordered_set<std::string> tileset = {
        "firstgid",        "source",     "name",  "tilewidth",  "tileheight",  "tilecount",  "columns",
        "objectalignment", "tileoffset", "image", "imagewidth", "imageheight", "properties", "tiles"};
    static const std::unordered_set<std::string> tile = {"id",         "type",        "class",     "image",
                                                         "imagewidth", "imageheight", "properties"};
    static const std::unordered_set<std::string> layer = {
        "type",      "name",        "visible",    "id",      "opacity", "offsetx", "offsety",
        "parallaxx", "parallaxy",   "properties", "width",   "height",  "data",    "chunks",
        "encoding",  "compression", "color",      "objects", "layers"};
    static const std::unordered_set<std::string> object = {
        "id",     "name",     "type", "class",      "template", "visible", "x",    "y",        "width",
        "height", "rotation", "gid",  "properties", "point",    "ellipse", "text", "polyline", "polygon"};
    switch (kind) {
    case JsonKind::map:
        return map.count(key) > 0;
    case JsonKind::tileset:
        return tileset.count(key) > 0;
    case JsonKind::tile:
        return tile.count(key) > 0;
    case JsonKind::property:
        return key == "name" || key == "type" || key == "value";
    case JsonKind::layer:
        return layer.count(key) > 0;
    case JsonKind::object:
        return object.count(key) > 0;
    case JsonKind::offset:
    case JsonKind::point:
        return key == "x" || key == "y";
    case JsonKind::propertyValue:
        return true;
    default:
        return false;
    }
}

// What a container opened at this point of the parse is to the reader.
JsonKind kindOf(const JsonStream& s, bool array) {
    if (s.open.empty()) return array ? JsonKind::ignored : s.tilesetFile ? JsonKind::tileset : JsonKind::map;
    const JsonContainer& parent = s.open.back();
    if (parent.array) {
        if (array && parent.kind != JsonKind::propertyValue) return JsonKind::ignored;
        switch (parent.kind) {
        case JsonKind::properties:
            return JsonKind::property;
        case JsonKind::tilesets:
            return JsonKind::tileset;
        case JsonKind::tiles:
            return JsonKind::tile;
        case JsonKind::layers:
            return JsonKind::layer;
        case JsonKind::objects:
            return JsonKind::object;
        case JsonKind::points:
            return JsonKind::point;
        case JsonKind::propertyValue:
            return JsonKind::propertyValue;
        default:
            return JsonKind::ignored;
        }
    }
    const std::string& key = parent.key;
    if (parent.kind == JsonKind::propertyValue) return JsonKind::propertyValue;
    if (parent.kind == JsonKind::property)
        return key == "value" ? JsonKind::propertyValue : JsonKind::ignored;
    // A properties member of any record that is not a list becomes an empty "shown" value, so
    // takeProperties can say it is not a list.
    if (key == "properties") return array ? JsonKind::properties : JsonKind::shown;
    switch (parent.kind) {
    case JsonKind::map:
        if (key == "tilesets") return array ? JsonKind::tilesets : JsonKind::shown;
        if (key == "layers") return array ? JsonKind::layers : JsonKind::shown;
        return JsonKind::ignored;
    case JsonKind::tileset:
        if (key == "tiles") return array ? JsonKind::tiles : JsonKind::shown;
        // tileoffset is an object; a list there is kept only as shown.
        if (key == "tileoffset") return array ? JsonKind::shown : JsonKind::offset;
        return JsonKind::ignored;
    case JsonKind::layer:
        if (key == "layers") return array ? JsonKind::layers : JsonKind::shown;
        if (key == "objects") return array ? JsonKind::objects : JsonKind::shown;
        if (key == "data") return array ? JsonKind::cells : JsonKind::shown;
        if (key == "chunks") return JsonKind::shown;
        return JsonKind::ignored;
    case JsonKind::object:
        if (key == "polyline" || key == "polygon") return array ? JsonKind::points : JsonKind::shown;
        if (key == "text") return JsonKind::shown;
        return JsonKind::ignored;
    default:
        return JsonKind::ignored;
    }
}

void gatherCell(JsonStream& s, const InJson& parsed) {
    // Past the limit, elements are only counted, so the message can give the true total without
    // holding more bytes.
    if (s.count >= uint64_t(tiledLayerCellLimit)) {
        // More than any layer holds: only counted, for the message.
        if (s.cellProblem.empty()) s.cellProblem = "more cells than a layer of ours holds";
    } else if (parsed.is_number_unsigned() && parsed.get<uint64_t>() <= 0xFFFFFFFFull) {
        const uint32_t id = uint32_t(parsed.get<uint64_t>());
        const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
        // Appends the id's four bytes in the machine's own order, the order readTileData copies
        // back.
        s.ids.insert(s.ids.end(), bytes, bytes + sizeof id);
    } else if (s.cellProblem.empty()) {
        s.cellProblem = "cell " + std::to_string(s.count) + ": " + parsed.dump() + " is not a global tile id";
    }
    // Counted whether taken or not, so the cell index in a problem and the total stay right.
    s.count++;
}

// Takes what ends at the top of the open containers (the parsed value), into the container above it.
void takeEnded(JsonStream& s, InJson& parsed) {
    // The ended container is taken off first, so above is the list or record it lay in.
    JsonContainer ended = std::move(s.open.back());
    s.open.pop_back();
    // The lookups of the records inside end with their owner.
    releaseLookup(*s.held, ended.taken.names);
    releaseLookup(*s.held, ended.taken.tileIds);
    if (s.open.empty()) {
        // Put back so parseJsonFile can take the root's records from the front of the stack.
        s.open.push_back(std::move(ended)); // the root stays, for its records
        return;
    }
    JsonContainer& above = s.open.back();
    // The record that owns the list the ended record lies in.
    JsonTaken& owner = s.open.size() >= 2 ? s.open[s.open.size() - 2].taken : above.taken;
    int32_t groups = 0;
    // The layers still open enclose the ended one, giving its group depth.
    for (const JsonContainer& c : s.open) groups += c.kind == JsonKind::layer;
    switch (ended.kind) {
    case JsonKind::property:
        takeProperty(s, parsed, owner);
        break;
    case JsonKind::tile:
        takeTile(s, parsed, ended.taken, owner);
        break;
    case JsonKind::tileset:
        takeTileset(s, parsed, ended.taken, owner);
        break;
    case JsonKind::layer:
        takeLayer(s, parsed, groups, ended.taken, owner);
        break;
    case JsonKind::object: {
        // Unpacks the object's two point counts: polyline from the high half, polygon from the low
        // half.
        takeObject(s, parsed, ended.taken, owner, ended.taken.elements >> 32,
                   ended.taken.elements & 0xFFFFFFFFu);
        break;
    }
    case JsonKind::point:
        // A point adds one to its list's count.
        above.taken.elements++;
        break;
    case JsonKind::points:
        // How many points each list held, for the message about too many: the object keeps both counts.
        if (above.key == "polyline")
            above.taken.elements = (above.taken.elements & 0xFFFFFFFFu) | (ended.taken.elements << 32);
        else
            above.taken.elements = (above.taken.elements & ~uint64_t(0xFFFFFFFFu)) | ended.taken.elements;
        break;
    case JsonKind::cells:
        if (s.cellProblem.empty()) {
            // The list's own elements were all let go, so the parsed value is replaced by the
            // gathered bytes, which readTileData finds under "data".
            parsed = InJson::binary(std::move(s.ids), cellsSubtype);
        } else {
            // A bad list keeps only its count, as 8 bytes, followed by its first problem's text.
            std::vector<uint8_t> bad(sizeof s.count);
            std::memcpy(bad.data(), &s.count, sizeof s.count);
            bad.insert(bad.end(), s.cellProblem.begin(), s.cellProblem.end());
            parsed = InJson::binary(std::move(bad), badCellsSubtype);
        }
        // Leaves the buffer empty for the next data list; the moved-from vector is reset.
        s.ids = {};
        break;
    default:
        break;
    }
}

// The parse's callback: false lets the value go.
bool onJsonEvent(JsonStream& s, int depth, InJson::parse_event_t event, InJson& parsed) {
    using Event = InJson::parse_event_t;
    // A container the parse let go reports no end: its entry goes with the next event above it.
    const size_t at = size_t(depth);
    // The parse gives start, key and value events the depth of the enclosing containers, and end
    // events the depth of the one closing, so open should hold at, or at + 1 entries for an end.
    // Entries beyond that belong to containers the parse let go, and are trimmed: with 5 open and
    // a value at depth 3, open shrinks to 3.
    const size_t depthAbove = event == Event::object_end || event == Event::array_end ? at + 1 : at;
    if (s.open.size() > depthAbove) s.open.resize(depthAbove);
    const JsonKind parent = s.open.empty() ? JsonKind::ignored : s.open.back().kind;
    switch (event) {
    case Event::object_start:
    case Event::array_start: {
        const bool array = event == Event::array_start;
        // A list or object inside a data list counts as one bad cell and is let go whole.
        if (!s.open.empty() && parent == JsonKind::cells) {
            if (s.cellProblem.empty())
                s.cellProblem = "cell " + std::to_string(s.count) + ": " + (array ? "a list" : "an object") +
                                " is not a global tile id";
            s.count++;
            return false;
        }
        // The records lie no deeper than the groups' limit allows; the parse keeps each open container.
        if (s.open.size() >= size_t(tiledGroupDepthLimit) * 2 + 16)
            throw JsonRefusal{"the values are nested more than " +
                              std::to_string(tiledGroupDepthLimit * 2 + 16) + " deep"};
        const JsonKind kind = kindOf(s, array);
        // Still pushed, so the stack's depth keeps matching the parse.
        if (kind == JsonKind::ignored && !s.open.empty()) {
            s.open.push_back({kind, array, "", {}});
            return false;
        }
        // Points past 4096 are counted on their list and let go, so readPoints can report the real
        // count.
        if (kind == JsonKind::point && s.open.back().taken.elements >= 4096) {
            // Beyond the most points an object may have: counted only.
            s.open.back().taken.elements++;
            s.open.push_back({JsonKind::ignored, array, "", {}});
            return false;
        }
        // A new data list starts with no ids, no count and no problem.
        if (kind == JsonKind::cells) {
            s.ids.clear();
            s.count = 0;
            s.cellProblem.clear();
        }
        // A nested list or object inside a property's value counts toward the same limit as its
        // scalar values.
        if (kind == JsonKind::propertyValue && s.open.back().kind == JsonKind::propertyValue &&
            ++s.open.back().taken.elements > s.textLimit)
            throw JsonRefusal{"a property's value holds more than " + std::to_string(s.textLimit) +
                              " values"};
        s.open.push_back({kind, array, "", {}});
        return true;
    }
    case Event::key: {
        const std::string& key = parsed.get_ref<const std::string&>();
        // Keys come only inside an object, so an empty stack has nothing to record.
        if (s.open.empty()) return false;
        JsonContainer& c = s.open.back();
        c.key = key;
        // An unknown member's value is let go as it comes.
        return knownMember(c.kind, key);
    }
    case Event::value: {
        // A scalar as the whole document is kept; readMapBody then refuses it as not an object.
        if (s.open.empty()) return true;
        JsonContainer& c = s.open.back();
        if (c.kind == JsonKind::cells) {
            gatherCell(s, parsed);
            return false;
        }
        // Shown containers stay empty: only their presence matters to the reader.
        if (c.kind == JsonKind::ignored || c.kind == JsonKind::shown) return false;
        if (c.kind == JsonKind::points) {
            c.taken.elements++;
            // The first 4096 coordinates of a list are kept; the rest are only counted.
            return c.taken.elements <= 4096;
        }
        if (c.kind == JsonKind::propertyValue && ++c.taken.elements > s.textLimit)
            throw JsonRefusal{"a property's value holds more than " + std::to_string(s.textLimit) +
                              " values"};
        // A layer's data may be base64 text of a whole layer, so it alone is exempt from the text
        // limit.
        if (parsed.is_string() && parsed.get_ref<const std::string&>().size() > s.textLimit &&
            !(c.kind == JsonKind::layer && c.key == "data"))
            throw JsonRefusal{"a text of " + std::to_string(parsed.get_ref<const std::string&>().size()) +
                              " characters is longer than " + std::to_string(s.textLimit) +
                              ", twice the longest text export-tiled writes"};
        // A scalar where a list holds records goes to the take function, which records it as that
        // record's problem, for example "a property has no name".
        if (c.array && c.kind != JsonKind::propertyValue) {
            // A value where a list holds records: the record's problem, said by its owner.
            const JsonKind element = c.kind;
            JsonTaken& owner = s.open.size() >= 2 ? s.open[s.open.size() - 2].taken : c.taken;
            if (element == JsonKind::properties)
                takeProperty(s, parsed, owner);
            else if (element == JsonKind::tiles)
                takeTile(s, parsed, c.taken, owner);
            else if (element == JsonKind::objects)
                takeObject(s, parsed, c.taken, owner, 0, 0);
            else if (element == JsonKind::layers) {
                int32_t groups = 0;
                for (const JsonContainer& o : s.open) groups += o.kind == JsonKind::layer;
                takeLayer(s, parsed, groups, c.taken, owner);
            } else if (element == JsonKind::tilesets)
                takeTileset(s, parsed, c.taken, owner);
            // The value is let go, whether taken or refused.
            return false;
        }
        return true;
    }
    case Event::object_end:
    case Event::array_end: {
        if (s.open.empty()) return true;
        const JsonKind kind = s.open.back().kind;
        // A record has already been taken into its owner when it ends, so the parse drops it; the
        // root is kept as the parse's result, and lists and other containers are kept, emptied of
        // their records.
        const bool record = kind == JsonKind::property || kind == JsonKind::tile ||
                            kind == JsonKind::tileset || kind == JsonKind::layer || kind == JsonKind::object;
        const bool root = s.open.size() == 1;
        takeEnded(s, parsed);
        if (root) return true;
        return !record;
    }
    }
    return true;
}

// The bytes of a file as the parse takes them, a chunk at a time. A string or other token longer than
// the limit ends them early (the parse then fails, and the reader says why): the parse would hold it
// whole.
struct JsonChunks {
    // Null reads as an empty file.
    std::FILE* file = nullptr;
    std::vector<char> chunk = std::vector<char>(size_t(1) << 16);
    size_t at = 0, size = 0;
    // inString and escaped track where the bytes are, so brackets and spaces inside a string count
    // toward the string's length and an escaped quote does not end it.
    bool inString = false, escaped = false, overrun = false;
    // The characters of the string or other token being read, and those since the last one began: the
    // parse keeps brackets, commas and spaces too until a string, number or word comes.
    uint64_t run = 0, between = 0, limit = 0;

    // Refills the chunk when it is used up; once overrun is set it reports the end, so the parse
    // sees cut input and fails.
    bool exhausted() {
        if (overrun) return true;
        if (at < size) return false;
        at = 0;
        size = file ? std::fread(chunk.data(), 1, chunk.size(), file) : 0;
        return size == 0;
    }
    // run counts characters of the current string or other token and between counts brackets,
    // separators and spaces since the last token. With limit 10, eleven spaces in a row set
    // overrun.
    void advance() {
        const char c = chunk[at++];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false, run = 0;
            // The closing quote sets run to 0 and, with inString now false, adds nothing.
            run += inString;
        } else if (c == '"') {
            inString = true;
            run = between = 0;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == ':' || c == '[' ||
                   c == ']' || c == '{' || c == '}') {
            run = 0;
            between++;
        } else {
            run++;
            between = 0;
        }
        if (run > limit || between > limit) overrun = true;
    }
};

// An input iterator over JsonChunks for the parse.
struct JsonByte {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    JsonChunks* chunks = nullptr; // null: the end

    // Reads the byte at the current place; this relies on the end check having refilled the chunk
    // first.
    const char& operator*() const { return chunks->chunk[chunks->at]; }
    JsonByte& operator++() {
        chunks->advance();
        return *this;
    }
    bool atEnd() const { return !chunks || chunks->exhausted(); }
    // Equality is only about being at the end, so any two iterators not at the end compare equal;
    // the parse only compares against the default end.
    bool operator==(const JsonByte& other) const { return atEnd() == other.atEnd(); }
    bool operator!=(const JsonByte& other) const { return !(*this == other); }
};

// Parses the file, taking its records as they end; the root's own members come back with the records
// taken inside it.
bool parseJsonFile(std::FILE* file, bool tilesetFile, TiledHeld* held, InJson* root, JsonTaken* taken,
                   std::string* error) {
    // The text and token limits come from the shared file limits, set before the parse starts.
    JsonStream s;
    s.tilesetFile = tilesetFile;
    s.held = held;
    s.textLimit = tiledTextLimit();
    JsonChunks chunks;
    chunks.file = file;
    chunks.limit = tiledJsonTokenLimit();
    try {
        *root = InJson::parse(JsonByte{&chunks}, JsonByte{},
                              [&s](int depth, InJson::parse_event_t event, InJson& parsed) {
                                  return onJsonEvent(s, depth, event, parsed);
                              });
        // The front entry is the root, which takeEnded left in place; an input that opened nothing
        // gives an empty taken.
        if (!s.open.empty()) *taken = std::move(s.open.front().taken);
        return true;
    } catch (const JsonRefusal& refusal) {
        *error = refusal.message;
    } catch (const nlohmann::json::parse_error& e) {
        *error = chunks.overrun ? "a string, a number or a run of brackets goes on past " +
                                      std::to_string(chunks.limit) + " bytes, more than a map of ours holds"
                                : std::string("not JSON: ") + e.what();
    } catch (const std::exception& e) {
        *error = std::string("JSON: ") + e.what();
    }
    return false;
}

// ---- Writing ---------------------------------------------------------------------------------

Json propertyValue(const TiledProperty& p) {
    // An int property goes out as a number only when all its text parses: "42" gives 42, while
    // "4x" stays the string "4x".
    if (p.type == "int") {
        try {
            size_t used = 0;
            long long value = std::stoll(p.value, &used);
            if (used == p.value.size()) return value;
        } catch (const std::exception&) {
        }
    }
    // A bool property is true only for the text "true"; any other text writes false.
    if (p.type == "bool") return p.value == "true";
    return p.value;
}

void writeProperties(Json& owner, const TiledProperties& properties) {
    // No properties member at all when there are none.
    if (properties.empty()) return;
    Json list = Json::array();
    for (const TiledProperty& p : properties)
        list.push_back({{"name", p.name}, {"type", p.type}, {"value", propertyValue(p)}});
    owner["properties"] = std::move(list);
}

Json tilesetJson(const TiledTileset& t) {
    Json j;
    j["firstgid"] = t.firstGid;
    // An external tileset is written only as its firstgid and source; its body lives in its own
    // file.
    if (!t.source.empty()) {
        j["source"] = t.source;
        return j;
    }
    j["name"] = t.name;
    j["tilewidth"] = t.tileWidth;
    j["tileheight"] = t.tileHeight;
    j["tilecount"] = t.tileCount;
    j["columns"] = t.columns;
    if (!t.objectAlignment.empty()) j["objectalignment"] = t.objectAlignment;
    // tileoffset is written only when one of its values is not 0.
    if (t.offsetX || t.offsetY) j["tileoffset"] = {{"x", t.offsetX}, {"y", t.offsetY}};
    if (!t.image.source.empty()) {
        j["image"] = t.image.source;
        j["imagewidth"] = t.image.width;
        j["imageheight"] = t.image.height;
    }
    // Margin and spacing are always written as 0.
    j["margin"] = 0;
    j["spacing"] = 0;
    writeProperties(j, t.properties);
    if (!t.tiles.empty()) {
        Json tiles = Json::array();
        for (const TiledTile& tile : t.tiles) {
            Json element;
            element["id"] = tile.id;
            if (!tile.type.empty()) element["type"] = tile.type;
            if (!tile.image.source.empty()) {
                element["image"] = tile.image.source;
                element["imagewidth"] = tile.image.width;
                element["imageheight"] = tile.image.height;
            }
            writeProperties(element, tile.properties);
            tiles.push_back(std::move(element));
        }
        j["tiles"] = std::move(tiles);
    }
    return j;
}

Json objectJson(const TiledObject& o) {
    Json j;
    j["id"] = o.id;
    j["name"] = o.name;
    j["type"] = o.type;
    // A gid of 0 means no tile, so the member is left out.
    if (o.gid) j["gid"] = o.gid;
    if (!o.templateFile.empty()) j["template"] = o.templateFile;
    j["x"] = o.x;
    j["y"] = o.y;
    j["width"] = o.width;
    j["height"] = o.height;
    j["rotation"] = o.rotation;
    j["visible"] = o.visible;
    if (o.shape == TiledObjectShape::point) j["point"] = true;
    if (o.shape == TiledObjectShape::ellipse) j["ellipse"] = true;
    // An empty text object is enough for the reader, which only checks that "text" is there.
    if (o.shape == TiledObjectShape::text) j["text"] = {{"text", ""}};
    if (o.shape == TiledObjectShape::polygon || o.shape == TiledObjectShape::polyline) {
        Json points = Json::array();
        for (const TiledPoint& p : o.points) points.push_back({{"x", p.x}, {"y", p.y}});
        j[o.shape == TiledObjectShape::polygon ? "polygon" : "polyline"] = std::move(points);
    }
    writeProperties(j, o.properties);
    return j;
}

Json layerJson(const TiledLayer& layer) {
    Json j;
    j["id"] = layer.id;
    j["name"] = layer.name;
    switch (layer.kind) {
    case TiledLayerKind::tiles:
        j["type"] = "tilelayer";
        j["width"] = layer.width;
        j["height"] = layer.height;
        // The list form writes the ids as numbers; any other encoding writes base64 text with its
        // compression name.
        if (layer.encoding == TiledEncoding::csv) {
            j["data"] = layer.cells;
        } else {
            j["encoding"] = "base64";
            j["compression"] = layerCompressionName(layer.encoding);
            j["data"] = encodeLayerData(layer.cells, layer.width, layer.encoding);
        }
        break;
    case TiledLayerKind::objects: {
        j["type"] = "objectgroup";
        // The draw order is always written as topdown.
        j["draworder"] = "topdown";
        if (!layer.colour.empty()) j["color"] = layer.colour;
        Json objects = Json::array();
        for (const TiledObject& o : layer.objects) objects.push_back(objectJson(o));
        j["objects"] = std::move(objects);
        break;
    }
    case TiledLayerKind::group: {
        j["type"] = "group";
        Json layers = Json::array();
        for (const TiledLayer& child : layer.layers) layers.push_back(layerJson(child));
        j["layers"] = std::move(layers);
        break;
    }
    case TiledLayerKind::image:
        j["type"] = "imagelayer";
        // An image layer is written with an empty image.
        j["image"] = "";
        break;
    }
    j["visible"] = layer.visible;
    j["opacity"] = layer.opacity;
    // The layer position is always 0; offset and parallax are written only when they differ from 0
    // and 1.
    j["x"] = 0;
    j["y"] = 0;
    if (layer.offsetX != 0) j["offsetx"] = layer.offsetX;
    if (layer.offsetY != 0) j["offsety"] = layer.offsetY;
    if (layer.parallaxX != 1) j["parallaxx"] = layer.parallaxX;
    if (layer.parallaxY != 1) j["parallaxy"] = layer.parallaxY;
    writeProperties(j, layer.properties);
    return j;
}

} // namespace

// The map is reset first, so nothing from an earlier read survives a failure. The parse takes the
// records, and readMapBody then reads the root's own members and reports any waiting problem of a
// record.
bool readJsonMap(std::FILE* file, TiledHeld* held, TiledMap* map, std::string* error) {
    *map = TiledMap();
    InJson root;
    JsonTaken taken;
    if (!parseJsonFile(file, false, held, &root, &taken, error)) return false;
    JsonMapReader r;
    if (!readMapBody(r, root, taken, map)) {
        *error = r.error;
        return false;
    }
    return true;
}

// readTilesetBody does not check the root's type, so a non-object root is refused here first.
bool readJsonTileset(std::FILE* file, TiledHeld* held, TiledTileset* tileset, std::string* error) {
    InJson root;
    JsonTaken taken;
    if (!parseJsonFile(file, true, held, &root, &taken, error)) return false;
    if (!root.is_object()) {
        *error = "the JSON is not an object";
        return false;
    }
    JsonMapReader r;
    if (!readTilesetBody(r, root, taken, tileset)) {
        *error = r.error;
        return false;
    }
    return true;
}

bool readJsonMap(const std::string& text, TiledMap* map, std::string* error) {
    // Each text read gets a fresh import budget and goes through the same file path as a map on
    // disk.
    TiledHeld held = tiledImportHolding();
    return readTextAsFile(text, error, [&](std::FILE* file) { return readJsonMap(file, &held, map, error); });
}

bool readJsonTileset(const std::string& text, TiledTileset* tileset, std::string* error) {
    TiledHeld held = tiledImportHolding();
    return readTextAsFile(text, error,
                          [&](std::FILE* file) { return readJsonTileset(file, &held, tileset, error); });
}

// Uses the same counting as the parse without a limit. For {"ab":  1} the longest string run is 2
// and the three of ":  " make between 3, so it returns 3.
size_t longestJsonToken(const std::string& text) {
    JsonChunks chunks;
    chunks.limit = UINT64_MAX;
    size_t longest = 0;
    chunks.chunk.assign(text.begin(), text.end());
    chunks.size = text.size();
    while (chunks.at < chunks.size) {
        chunks.advance();
        longest = std::max({longest, size_t(chunks.run), size_t(chunks.between)});
    }
    return longest;
}

std::string writeJsonMap(const TiledMap& map) {
    Json j;
    j["type"] = "map";
    j["version"] = "1.8";
    j["orientation"] = map.orientation;
    j["renderorder"] = map.renderOrder;
    j["width"] = map.width;
    j["height"] = map.height;
    j["tilewidth"] = map.tileWidth;
    j["tileheight"] = map.tileHeight;
    j["infinite"] = map.infinite;
    if (!map.backgroundColour.empty()) j["backgroundcolor"] = map.backgroundColour;
    j["nextlayerid"] = map.nextLayerId;
    j["nextobjectid"] = map.nextObjectId;
    writeProperties(j, map.properties);
    Json tilesets = Json::array();
    for (const TiledTileset& t : map.tilesets) tilesets.push_back(tilesetJson(t));
    j["tilesets"] = std::move(tilesets);
    Json layers = Json::array();
    for (const TiledLayer& layer : map.layers) layers.push_back(layerJson(layer));
    j["layers"] = std::move(layers);
    // Indented by one space per level; text that is not valid UTF-8 is replaced rather than
    // refused, and a newline ends the file.
    return j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}
