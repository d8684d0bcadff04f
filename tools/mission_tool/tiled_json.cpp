#include "tools/mission_tool/tiled_json.h"

#include "tools/mission_tool/tiled_layer_data.h"
#include "tools/mission_tool/tiled_map.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <exception>
#include <unordered_set>

// Read into a map of members, written in Tiled's order of members.
using InJson = nlohmann::json;
using Json = nlohmann::ordered_json;

namespace {

// ---- Reading ---------------------------------------------------------------------------------

struct JsonMapReader {
    std::string error;
    int64_t cells = 0; // of every tile layer read so far
};

bool fail(JsonMapReader& r, const std::string& where, const std::string& problem) {
    if (r.error.empty()) r.error = where + ": " + problem;
    return false;
}

const InJson* member(const InJson& j, const char* name) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

bool intMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where, int64_t low,
               int64_t high, int32_t* out) {
    const InJson* value = member(j, name);
    if (!value) return true;
    double number = value->is_number() ? value->get<double>() : NAN;
    if (!value->is_number() || number != std::floor(number) || number < double(low) || number > double(high))
        return fail(r, where,
                    std::string(name) + " " + value->dump() + " is not a whole number in " +
                        std::to_string(low) + ".." + std::to_string(high));
    *out = int32_t(number);
    return true;
}

bool gidMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where, uint32_t* out) {
    const InJson* value = member(j, name);
    if (!value) return true;
    if (!value->is_number_unsigned() || value->get<uint64_t>() > 0xFFFFFFFFull)
        return fail(r, where, std::string(name) + " " + value->dump() + " is not a global tile id");
    *out = uint32_t(value->get<uint64_t>());
    return true;
}

bool numberMember(JsonMapReader& r, const InJson& j, const char* name, const std::string& where,
                  double* out) {
    const InJson* value = member(j, name);
    if (!value) return true;
    if (!value->is_number() || !std::isfinite(value->get<double>()))
        return fail(r, where, std::string(name) + " " + value->dump() + " is not a number");
    *out = value->get<double>();
    return true;
}

std::string stringMember(const InJson& j, const char* name) {
    const InJson* value = member(j, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool boolMember(const InJson& j, const char* name, bool fallback) {
    const InJson* value = member(j, name);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

bool readProperties(JsonMapReader& r, const InJson& owner, const std::string& where, TiledProperties* out) {
    const InJson* list = member(owner, "properties");
    if (!list) return true;
    if (!list->is_array()) return fail(r, where, "properties is not a list");
    // Hashed, so that an owner of many properties costs in proportion to their number.
    std::unordered_set<std::string> names;
    for (const TiledProperty& p : *out) names.insert(p.name);
    for (const InJson& p : *list) {
        if (!p.is_object() || !member(p, "name") || !p["name"].is_string())
            return fail(r, where, "a property has no name");
        TiledProperty property;
        property.name = p["name"].get<std::string>();
        property.type = member(p, "type") && p["type"].is_string() ? p["type"].get<std::string>() : "string";
        const InJson* value = member(p, "value");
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
        if (!names.insert(property.name).second)
            return fail(r, where, "the property " + inQuotes(property.name) + " is there twice");
        out->push_back(std::move(property));
    }
    return true;
}

bool readImage(JsonMapReader& r, const InJson& j, const std::string& where, TiledImage* image) {
    image->source = stringMember(j, "image");
    return intMember(r, j, "imagewidth", where, 0, INT32_MAX, &image->width) &&
           intMember(r, j, "imageheight", where, 0, INT32_MAX, &image->height);
}

bool readTilesetBody(JsonMapReader& r, const InJson& j, TiledTileset* t) {
    t->name = stringMember(j, "name");
    const std::string where = "tileset " + inQuotes(t->name.empty() ? t->source : t->name);
    if (!intMember(r, j, "tilewidth", where, 0, INT32_MAX, &t->tileWidth) ||
        !intMember(r, j, "tileheight", where, 0, INT32_MAX, &t->tileHeight) ||
        !intMember(r, j, "tilecount", where, 0, INT32_MAX, &t->tileCount) ||
        !intMember(r, j, "columns", where, 0, INT32_MAX, &t->columns) ||
        !readProperties(r, j, where, &t->properties) || !readImage(r, j, where, &t->image))
        return false;
    t->objectAlignment = stringMember(j, "objectalignment");
    if (const InJson* offset = member(j, "tileoffset"))
        if (!intMember(r, *offset, "x", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetX) ||
            !intMember(r, *offset, "y", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetY))
            return false;
    const InJson* tiles = member(j, "tiles");
    if (!tiles) return true;
    if (!tiles->is_array()) return fail(r, where, "tiles is not a list");
    std::unordered_set<int32_t> ids;
    for (const TiledTile& tile : t->tiles) ids.insert(tile.id);
    for (const InJson& element : *tiles) {
        TiledTile tile;
        if (!member(element, "id")) return fail(r, where, "a tile has no id");
        if (!intMember(r, element, "id", where, 0, INT32_MAX, &tile.id)) return false;
        const std::string tileWhere = where + ", tile " + std::to_string(tile.id);
        tile.type = member(element, "type") ? stringMember(element, "type") : stringMember(element, "class");
        if (!ids.insert(tile.id).second) return fail(r, tileWhere, "the tile is there twice");
        if (!readProperties(r, element, tileWhere, &tile.properties) ||
            !readImage(r, element, tileWhere, &tile.image))
            return false;
        t->tiles.push_back(std::move(tile));
    }
    return true;
}

bool readPoints(JsonMapReader& r, const InJson& list, const std::string& where,
                std::vector<TiledPoint>* points) {
    if (!list.is_array()) return fail(r, where, "the points are not a list");
    if (list.size() > 4096) return fail(r, where, "more than 4096 points");
    for (const InJson& p : list) {
        TiledPoint point;
        if (!p.is_object() || !member(p, "x") || !member(p, "y"))
            return fail(r, where, "a point is not an object with x and y");
        if (!numberMember(r, p, "x", where, &point.x) || !numberMember(r, p, "y", where, &point.y))
            return false;
        points->push_back(point);
    }
    return true;
}

bool readObject(JsonMapReader& r, const InJson& j, const std::string& layerWhere, TiledObject* o) {
    if (!j.is_object()) return fail(r, layerWhere, "an object is not an object");
    if (!intMember(r, j, "id", layerWhere + ", an object", 0, INT32_MAX, &o->id)) return false;
    o->name = stringMember(j, "name");
    o->type = member(j, "type") ? stringMember(j, "type") : stringMember(j, "class");
    const std::string where = layerWhere + ", object " + std::to_string(o->id) +
                              (o->name.empty() ? std::string() : " " + inQuotes(o->name));
    o->templateFile = stringMember(j, "template");
    o->visible = boolMember(j, "visible", true);
    if (!numberMember(r, j, "x", where, &o->x) || !numberMember(r, j, "y", where, &o->y) ||
        !numberMember(r, j, "width", where, &o->width) || !numberMember(r, j, "height", where, &o->height) ||
        !numberMember(r, j, "rotation", where, &o->rotation) || !gidMember(r, j, "gid", where, &o->gid) ||
        !readProperties(r, j, where, &o->properties))
        return false;
    if (boolMember(j, "point", false))
        o->shape = TiledObjectShape::point;
    else if (boolMember(j, "ellipse", false))
        o->shape = TiledObjectShape::ellipse;
    else if (member(j, "text"))
        o->shape = TiledObjectShape::text;
    else if (const InJson* line = member(j, "polyline")) {
        o->shape = TiledObjectShape::polyline;
        return readPoints(r, *line, where, &o->points);
    } else if (const InJson* polygon = member(j, "polygon")) {
        o->shape = TiledObjectShape::polygon;
        return readPoints(r, *polygon, where, &o->points);
    }
    return true;
}

// A layer's cells as the parse gathers them: the numbers of a layer's "data" list become one binary value
// of 32-bit ids in the list's place, four bytes a cell where a JSON value each would take four times as
// much. A list with an element that is no id becomes a binary value of the other subtype: the count of
// its elements (8 bytes) and what is wrong with the first such element.
constexpr uint8_t cellsSubtype = 0, badCellsSubtype = 1;

struct CellGatherer {
    struct Container {
        bool array;
        std::string name; // the member it is the value of; for an object, its member being read
        bool cells;       // a layer's list of cells
    };
    std::vector<Container> open; // by depth
    std::vector<uint8_t> ids;    // of the list of cells being read
    uint64_t count = 0;
    std::string problem;
};

void badCell(CellGatherer& g, const std::string& element) {
    if (g.problem.empty())
        g.problem = "cell " + std::to_string(g.count) + ": " + element + " is not a global tile id";
    g.count++;
}

bool gatherCells(CellGatherer& g, int depth, InJson::parse_event_t event, InJson& parsed) {
    using Event = InJson::parse_event_t;
    const size_t at = size_t(depth);
    // A container the parse dropped reports no end: its entry goes with the next event above it. What
    // lies inside one is not kept anyway.
    const size_t depthAbove = event == Event::object_end || event == Event::array_end ? at + 1 : at;
    if (g.open.size() < depthAbove) return true;
    g.open.resize(depthAbove);
    const bool inCells = !g.open.empty() && g.open.back().cells;
    switch (event) {
    case Event::object_start:
    case Event::array_start: {
        if (inCells) {
            badCell(g, event == Event::array_start ? "a list" : "an object");
            return false;
        }
        CellGatherer::Container c = {event == Event::array_start, "", false};
        if (at >= 1 && !g.open[at - 1].array) c.name = g.open[at - 1].name;
        c.cells =
            c.array && c.name == "data" && at >= 2 && g.open[at - 2].array && g.open[at - 2].name == "layers";
        if (c.cells) {
            g.ids.clear();
            g.count = 0;
            g.problem.clear();
        }
        g.open.push_back(std::move(c));
        return true;
    }
    case Event::key:
        if (at >= 1) g.open[at - 1].name = parsed.get<std::string>();
        return true;
    case Event::value:
        if (!inCells) return true;
        if (parsed.is_number_unsigned() && parsed.get<uint64_t>() <= 0xFFFFFFFFull) {
            const uint32_t id = uint32_t(parsed.get<uint64_t>());
            const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
            g.ids.insert(g.ids.end(), bytes, bytes + sizeof id);
            g.count++;
        } else {
            badCell(g, parsed.dump());
        }
        return false;
    case Event::object_end:
    case Event::array_end:
        if (inCells && g.open.size() == at + 1) {
            if (g.problem.empty()) {
                parsed = InJson::binary(std::move(g.ids), cellsSubtype);
            } else {
                std::vector<uint8_t> bad(sizeof g.count);
                std::memcpy(bad.data(), &g.count, sizeof g.count);
                bad.insert(bad.end(), g.problem.begin(), g.problem.end());
                parsed = InJson::binary(std::move(bad), badCellsSubtype);
            }
            g.ids = {};
        }
        g.open.resize(at);
        return true;
    }
    return true;
}

InJson parseMap(const std::string& text) {
    CellGatherer gatherer;
    return InJson::parse(text, [&gatherer](int depth, InJson::parse_event_t event, InJson& parsed) {
        return gatherCells(gatherer, depth, event, parsed);
    });
}

bool readTileData(JsonMapReader& r, const InJson& j, const std::string& where, TiledLayer* layer) {
    const size_t count = size_t(layer->width) * size_t(layer->height);
    if (member(j, "chunks")) return fail(r, where, "the layer is stored in chunks, as an infinite map");
    const InJson* data = member(j, "data");
    if (!data) return fail(r, where, "the layer has no data");
    std::string problem;
    if (data->is_binary()) { // a list of ids, as the parse gathered it
        layer->encoding = TiledEncoding::csv;
        const InJson::binary_t& bytes = data->get_binary();
        const bool bad = bytes.subtype() == badCellsSubtype;
        uint64_t listed = bytes.size() / sizeof(uint32_t);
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
    const std::string encoding = member(j, "encoding") ? stringMember(j, "encoding") : "base64";
    if (!layerEncodingNamed(encoding, stringMember(j, "compression"), &layer->encoding, &problem) ||
        !decodeLayerData(data->get<std::string>(), layer->encoding, count, &layer->cells, &problem))
        return fail(r, where, problem);
    return true;
}

bool readLayers(JsonMapReader& r, const InJson& list, int32_t depth, std::vector<TiledLayer>* layers);

bool readLayer(JsonMapReader& r, const InJson& j, int32_t depth, TiledLayer* layer) {
    if (!j.is_object()) return fail(r, "layers", "a layer is not an object");
    const std::string type = stringMember(j, "type");
    layer->name = stringMember(j, "name");
    const std::string where = "layer " + inQuotes(layer->name);
    if (type == "tilelayer")
        layer->kind = TiledLayerKind::tiles;
    else if (type == "objectgroup")
        layer->kind = TiledLayerKind::objects;
    else if (type == "group")
        layer->kind = TiledLayerKind::group;
    else if (type == "imagelayer")
        layer->kind = TiledLayerKind::image;
    else
        return fail(r, where, "the layer type " + inQuotes(type) + " is not one Tiled writes");
    layer->visible = boolMember(j, "visible", true);
    if (!intMember(r, j, "id", where, 0, INT32_MAX, &layer->id) ||
        !numberMember(r, j, "opacity", where, &layer->opacity) ||
        !numberMember(r, j, "offsetx", where, &layer->offsetX) ||
        !numberMember(r, j, "offsety", where, &layer->offsetY) ||
        !numberMember(r, j, "parallaxx", where, &layer->parallaxX) ||
        !numberMember(r, j, "parallaxy", where, &layer->parallaxY) ||
        !readProperties(r, j, where, &layer->properties))
        return false;
    switch (layer->kind) {
    case TiledLayerKind::tiles:
        if (!intMember(r, j, "width", where, 0, INT32_MAX, &layer->width) ||
            !intMember(r, j, "height", where, 0, INT32_MAX, &layer->height))
            return false;
        if (int64_t(layer->width) * layer->height > tiledLayerCellLimit)
            return fail(r, where,
                        std::to_string(layer->width) + " x " + std::to_string(layer->height) +
                            " cells is more than a map of ours can hold");
        r.cells += int64_t(layer->width) * layer->height;
        if (r.cells > tiledMapCellLimit)
            return fail(r, where, "the tile layers hold more cells than a map of ours can");
        return readTileData(r, j, where, layer);
    case TiledLayerKind::objects: {
        layer->colour = stringMember(j, "color");
        const InJson* objects = member(j, "objects");
        if (!objects) return true;
        if (!objects->is_array()) return fail(r, where, "objects is not a list");
        for (const InJson& object : *objects) {
            layer->objects.emplace_back();
            if (!readObject(r, object, where, &layer->objects.back())) return false;
        }
        return true;
    }
    case TiledLayerKind::group: {
        if (depth >= tiledGroupDepthLimit) return fail(r, where, "groups are nested too deep");
        const InJson* layers = member(j, "layers");
        return !layers || readLayers(r, *layers, depth + 1, &layer->layers);
    }
    case TiledLayerKind::image:
        return true;
    }
    return true;
}

bool readLayers(JsonMapReader& r, const InJson& list, int32_t depth, std::vector<TiledLayer>* layers) {
    if (!list.is_array()) return fail(r, "map", "layers is not a list");
    for (const InJson& j : list) {
        layers->emplace_back();
        if (!readLayer(r, j, depth, &layers->back())) return false;
    }
    return true;
}

bool readMapBody(JsonMapReader& r, const InJson& j, TiledMap* map) {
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
        !readProperties(r, j, "map", &map->properties))
        return false;
    if (map->infinite) return fail(r, "map", "the map is infinite: ours have a fixed size");
    if (const InJson* tilesets = member(j, "tilesets")) {
        if (!tilesets->is_array()) return fail(r, "map", "tilesets is not a list");
        if (tilesets->size() > tiledTilesetLimit) return fail(r, "map", "more than 64 tilesets");
        for (const InJson& element : *tilesets) {
            TiledTileset tileset;
            if (!gidMember(r, element, "firstgid", "a tileset", &tileset.firstGid)) return false;
            if (tileset.firstGid == 0) return fail(r, "a tileset", "its firstgid is missing or 0");
            tileset.source = stringMember(element, "source");
            if (tileset.source.empty() && !readTilesetBody(r, element, &tileset)) return false;
            map->tilesets.push_back(std::move(tileset));
        }
    }
    const InJson* layers = member(j, "layers");
    return !layers || readLayers(r, *layers, 0, &map->layers);
}

// ---- Writing ---------------------------------------------------------------------------------

Json propertyValue(const TiledProperty& p) {
    if (p.type == "int") {
        try {
            size_t used = 0;
            long long value = std::stoll(p.value, &used);
            if (used == p.value.size()) return value;
        } catch (const std::exception&) {
        }
    }
    if (p.type == "bool") return p.value == "true";
    return p.value;
}

void writeProperties(Json& owner, const TiledProperties& properties) {
    if (properties.empty()) return;
    Json list = Json::array();
    for (const TiledProperty& p : properties)
        list.push_back({{"name", p.name}, {"type", p.type}, {"value", propertyValue(p)}});
    owner["properties"] = std::move(list);
}

Json tilesetJson(const TiledTileset& t) {
    Json j;
    j["firstgid"] = t.firstGid;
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
    if (t.offsetX || t.offsetY) j["tileoffset"] = {{"x", t.offsetX}, {"y", t.offsetY}};
    if (!t.image.source.empty()) {
        j["image"] = t.image.source;
        j["imagewidth"] = t.image.width;
        j["imageheight"] = t.image.height;
    }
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
        j["image"] = "";
        break;
    }
    j["visible"] = layer.visible;
    j["opacity"] = layer.opacity;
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

bool readJsonMap(std::string text, TiledMap* map, std::string* error) {
    *map = TiledMap();
    try {
        JsonMapReader r;
        const InJson j = parseMap(text);
        text = {}; // held no longer than the parse needs it
        if (!readMapBody(r, j, map)) {
            *error = r.error;
            return false;
        }
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        *error = std::string("not JSON: ") + e.what();
    } catch (const std::exception& e) {
        *error = std::string("JSON: ") + e.what();
    }
    return false;
}

bool readJsonTileset(const std::string& text, TiledTileset* tileset, std::string* error) {
    try {
        JsonMapReader r;
        const InJson j = InJson::parse(text);
        if (!j.is_object()) {
            *error = "the JSON is not an object";
            return false;
        }
        if (!readTilesetBody(r, j, tileset)) {
            *error = r.error;
            return false;
        }
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        *error = std::string("not JSON: ") + e.what();
    } catch (const std::exception& e) {
        *error = std::string("JSON: ") + e.what();
    }
    return false;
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
    return j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}
