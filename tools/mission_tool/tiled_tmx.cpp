#include "tools/mission_tool/tiled_tmx.h"

#include "tools/mission_tool/tiled_layer_data.h"
#include "tools/mission_tool/tiled_map.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

// ---- Reading ---------------------------------------------------------------------------------

// The first problem met, with the element it lies in.
struct TmxReader {
    std::string error;
    int64_t cells = 0; // of every tile layer read so far
};

bool fail(TmxReader& r, const std::string& where, const std::string& problem) {
    if (r.error.empty()) r.error = where.empty() ? problem : where + ": " + problem;
    return false;
}

bool intAttribute(TmxReader& r, const pugi::xml_node& node, const char* name, const std::string& where,
                  int64_t low, int64_t high, int32_t* out) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return true;
    const char* text = attribute.value();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || value < low || value > high)
        return fail(r, where,
                    std::string(name) + " \"" + text + "\" is not a whole number in " + std::to_string(low) +
                        ".." + std::to_string(high));
    *out = int32_t(value);
    return true;
}

bool gidAttribute(TmxReader& r, const pugi::xml_node& node, const char* name, const std::string& where,
                  uint32_t* out) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return true;
    const char* text = attribute.value();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *text == '-' || *end || errno || value > 0xFFFFFFFFull)
        return fail(r, where, std::string(name) + " \"" + text + "\" is not a global tile id");
    *out = uint32_t(value);
    return true;
}

bool numberAttribute(TmxReader& r, const pugi::xml_node& node, const char* name, const std::string& where,
                     double* out) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return true;
    const char* text = attribute.value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (!*text || *end || !std::isfinite(value))
        return fail(r, where, std::string(name) + " \"" + text + "\" is not a number");
    *out = value;
    return true;
}

bool boolAttribute(const pugi::xml_node& node, const char* name, bool fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? std::strcmp(attribute.value(), "0") != 0 : fallback;
}

bool readProperties(TmxReader& r, const pugi::xml_node& owner, const std::string& where,
                    TiledProperties* out) {
    // Hashed, so that an owner of many properties costs in proportion to their number.
    std::unordered_set<std::string> names;
    for (const TiledProperty& p : *out) names.insert(p.name);
    for (const pugi::xml_node& list : owner.children("properties"))
        for (const pugi::xml_node& p : list.children("property")) {
            TiledProperty property;
            property.name = p.attribute("name").value();
            property.type = p.attribute("type") ? p.attribute("type").value() : "string";
            // A value with line breaks is written as the element's text, any other as an attribute.
            property.value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
            if (!names.insert(property.name).second)
                return fail(r, where, "the property " + inQuotes(property.name) + " is there twice");
            out->push_back(std::move(property));
        }
    return true;
}

bool readImage(TmxReader& r, const pugi::xml_node& node, const std::string& where, TiledImage* image) {
    const pugi::xml_node element = node.child("image");
    if (!element) return true;
    image->source = element.attribute("source").value();
    return intAttribute(r, element, "width", where + ", image", 0, INT32_MAX, &image->width) &&
           intAttribute(r, element, "height", where + ", image", 0, INT32_MAX, &image->height);
}

bool readTilesetBody(TmxReader& r, const pugi::xml_node& node, TiledTileset* t) {
    t->name = node.attribute("name").value();
    const std::string where = "tileset " + inQuotes(t->name.empty() ? t->source : t->name);
    if (!intAttribute(r, node, "tilewidth", where, 0, INT32_MAX, &t->tileWidth) ||
        !intAttribute(r, node, "tileheight", where, 0, INT32_MAX, &t->tileHeight) ||
        !intAttribute(r, node, "tilecount", where, 0, INT32_MAX, &t->tileCount) ||
        !intAttribute(r, node, "columns", where, 0, INT32_MAX, &t->columns) ||
        !readProperties(r, node, where, &t->properties) || !readImage(r, node, where, &t->image))
        return false;
    t->objectAlignment = node.attribute("objectalignment").value();
    if (const pugi::xml_node offset = node.child("tileoffset"))
        if (!intAttribute(r, offset, "x", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetX) ||
            !intAttribute(r, offset, "y", where + ", tileoffset", INT32_MIN, INT32_MAX, &t->offsetY))
            return false;
    std::unordered_set<int32_t> ids;
    for (const TiledTile& tile : t->tiles) ids.insert(tile.id);
    // Each tile's element goes once it is read, so that the tiles' properties replace their elements in
    // memory rather than join them: a tileset of 65535 blocks holds a million properties.
    pugi::xml_node parent = node;
    for (pugi::xml_node element = parent.child("tile"), next; element; element = next) {
        next = element.next_sibling("tile");
        TiledTile tile;
        if (!element.attribute("id")) return fail(r, where, "a tile has no id");
        if (!intAttribute(r, element, "id", where, 0, INT32_MAX, &tile.id)) return false;
        const std::string tileWhere = where + ", tile " + std::to_string(tile.id);
        tile.type = element.attribute("type") ? element.attribute("type").value()
                                              : element.attribute("class").value();
        if (!ids.insert(tile.id).second) return fail(r, tileWhere, "the tile is there twice");
        if (!readProperties(r, element, tileWhere, &tile.properties) ||
            !readImage(r, element, tileWhere, &tile.image))
            return false;
        t->tiles.push_back(std::move(tile));
        parent.remove_child(element);
    }
    return true;
}

bool readPoints(TmxReader& r, const char* text, const std::string& where, std::vector<TiledPoint>* points) {
    // "x,y x,y ..."
    const char* at = text;
    while (*at) {
        while (*at == ' ' || *at == '\n' || *at == '\t' || *at == '\r') at++;
        if (!*at) break;
        char* end = nullptr;
        TiledPoint p;
        p.x = std::strtod(at, &end);
        if (end == at || *end != ',')
            return fail(r, where, std::string("the points \"") + text + "\" are not x,y pairs");
        at = end + 1;
        p.y = std::strtod(at, &end);
        if (end == at || !std::isfinite(p.x) || !std::isfinite(p.y))
            return fail(r, where, std::string("the points \"") + text + "\" are not x,y pairs");
        at = end;
        if (points->size() >= 4096) return fail(r, where, "more than 4096 points");
        points->push_back(p);
    }
    return true;
}

bool readObject(TmxReader& r, const pugi::xml_node& node, const std::string& layerWhere, TiledObject* o) {
    if (!intAttribute(r, node, "id", layerWhere + ", an object", 0, INT32_MAX, &o->id)) return false;
    o->name = node.attribute("name").value();
    o->type = node.attribute("type") ? node.attribute("type").value() : node.attribute("class").value();
    const std::string where = layerWhere + ", object " + std::to_string(o->id) +
                              (o->name.empty() ? std::string() : " " + inQuotes(o->name));
    o->templateFile = node.attribute("template").value();
    o->visible = boolAttribute(node, "visible", true);
    if (!numberAttribute(r, node, "x", where, &o->x) || !numberAttribute(r, node, "y", where, &o->y) ||
        !numberAttribute(r, node, "width", where, &o->width) ||
        !numberAttribute(r, node, "height", where, &o->height) ||
        !numberAttribute(r, node, "rotation", where, &o->rotation) ||
        !gidAttribute(r, node, "gid", where, &o->gid) || !readProperties(r, node, where, &o->properties))
        return false;
    if (node.child("point"))
        o->shape = TiledObjectShape::point;
    else if (node.child("ellipse"))
        o->shape = TiledObjectShape::ellipse;
    else if (node.child("text"))
        o->shape = TiledObjectShape::text;
    else if (const pugi::xml_node line = node.child("polyline")) {
        o->shape = TiledObjectShape::polyline;
        return readPoints(r, line.attribute("points").value(), where, &o->points);
    } else if (const pugi::xml_node polygon = node.child("polygon")) {
        o->shape = TiledObjectShape::polygon;
        return readPoints(r, polygon.attribute("points").value(), where, &o->points);
    }
    return true;
}

bool readTileData(TmxReader& r, const pugi::xml_node& data, const std::string& where, TiledLayer* layer) {
    const size_t count = size_t(layer->width) * size_t(layer->height);
    if (data.child("chunk")) return fail(r, where, "the layer is stored in chunks, as an infinite map");
    const pugi::xml_attribute encoding = data.attribute("encoding");
    if (!encoding) {
        // The oldest form: one <tile gid="..."/> element per cell.
        layer->encoding = TiledEncoding::csv;
        layer->cells.assign(count, 0);
        size_t i = 0;
        for (const pugi::xml_node& tile : data.children("tile")) {
            if (i == count) return fail(r, where, "the data holds more tiles than the layer's cells");
            if (!gidAttribute(r, tile, "gid", where, &layer->cells[i])) return false;
            i++;
        }
        if (i != count) return fail(r, where, "the data holds fewer tiles than the layer's cells");
        return true;
    }
    std::string problem;
    if (!layerEncodingNamed(encoding.value(), data.attribute("compression").value(), &layer->encoding,
                            &problem) ||
        !decodeLayerData(data.text().get(), layer->encoding, count, &layer->cells, &problem))
        return fail(r, where, problem);
    return true;
}

bool readLayers(TmxReader& r, const pugi::xml_node& parent, int32_t depth, std::vector<TiledLayer>* layers);

bool readLayer(TmxReader& r, const pugi::xml_node& node, int32_t depth, TiledLayer* layer) {
    const std::string element = node.name();
    layer->kind = element == "layer"         ? TiledLayerKind::tiles
                  : element == "objectgroup" ? TiledLayerKind::objects
                  : element == "group"       ? TiledLayerKind::group
                                             : TiledLayerKind::image;
    layer->name = node.attribute("name").value();
    const std::string where = "layer " + inQuotes(layer->name);
    layer->visible = boolAttribute(node, "visible", true);
    if (!intAttribute(r, node, "id", where, 0, INT32_MAX, &layer->id) ||
        !numberAttribute(r, node, "opacity", where, &layer->opacity) ||
        !numberAttribute(r, node, "offsetx", where, &layer->offsetX) ||
        !numberAttribute(r, node, "offsety", where, &layer->offsetY) ||
        !numberAttribute(r, node, "parallaxx", where, &layer->parallaxX) ||
        !numberAttribute(r, node, "parallaxy", where, &layer->parallaxY) ||
        !readProperties(r, node, where, &layer->properties))
        return false;
    switch (layer->kind) {
    case TiledLayerKind::tiles: {
        if (!intAttribute(r, node, "width", where, 0, INT32_MAX, &layer->width) ||
            !intAttribute(r, node, "height", where, 0, INT32_MAX, &layer->height))
            return false;
        if (int64_t(layer->width) * layer->height > tiledLayerCellLimit)
            return fail(r, where,
                        std::to_string(layer->width) + " x " + std::to_string(layer->height) +
                            " cells is more than a map of ours can hold");
        r.cells += int64_t(layer->width) * layer->height;
        if (r.cells > tiledMapCellLimit)
            return fail(r, where, "the tile layers hold more cells than a map of ours can");
        const pugi::xml_node data = node.child("data");
        if (!data) return fail(r, where, "the layer has no data");
        return readTileData(r, data, where, layer);
    }
    case TiledLayerKind::objects:
        layer->colour = node.attribute("color").value();
        for (const pugi::xml_node& object : node.children("object")) {
            layer->objects.emplace_back();
            if (!readObject(r, object, where, &layer->objects.back())) return false;
        }
        return true;
    case TiledLayerKind::group:
        if (depth >= tiledGroupDepthLimit) return fail(r, where, "groups are nested too deep");
        return readLayers(r, node, depth + 1, &layer->layers);
    case TiledLayerKind::image:
        return true;
    }
    return true;
}

bool readLayers(TmxReader& r, const pugi::xml_node& parent, int32_t depth, std::vector<TiledLayer>* layers) {
    for (const pugi::xml_node& node : parent.children()) {
        const std::string element = node.name();
        if (element != "layer" && element != "objectgroup" && element != "group" && element != "imagelayer")
            continue;
        layers->emplace_back();
        if (!readLayer(r, node, depth, &layers->back())) return false;
    }
    return true;
}

// Parses text in place: the document's names and values stay in it, so a large file is not held twice.
bool parseXml(std::string& text, pugi::xml_document* document, std::string* error) {
    // Whitespace alone is kept where it is all of an element's text: a property's value may be just that.
    const pugi::xml_parse_result parsed = document->load_buffer_inplace(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        *error =
            "not XML: " + std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    return true;
}

// ---- Writing ---------------------------------------------------------------------------------

void writeProperties(pugi::xml_node owner, const TiledProperties& properties) {
    if (properties.empty()) return;
    pugi::xml_node list = owner.append_child("properties");
    for (const TiledProperty& p : properties) {
        pugi::xml_node node = list.append_child("property");
        node.append_attribute("name") = p.name.c_str();
        if (p.type != "string") node.append_attribute("type") = p.type.c_str();
        // Line breaks as the element's text, as Tiled writes them; a carriage return would not survive there.
        if (p.value.find('\n') != std::string::npos && p.value.find('\r') == std::string::npos)
            node.text() = p.value.c_str();
        else
            node.append_attribute("value") = p.value.c_str();
    }
}

void writeNumber(pugi::xml_node node, const char* name, double value) {
    node.append_attribute(name) = tiledNumber(value).c_str();
}

void writeImage(pugi::xml_node owner, const TiledImage& image) {
    if (image.source.empty()) return;
    pugi::xml_node node = owner.append_child("image");
    node.append_attribute("source") = image.source.c_str();
    node.append_attribute("width") = image.width;
    node.append_attribute("height") = image.height;
}

void writeTilesetBody(pugi::xml_node node, const TiledTileset& t) {
    node.append_attribute("name") = t.name.c_str();
    node.append_attribute("tilewidth") = t.tileWidth;
    node.append_attribute("tileheight") = t.tileHeight;
    node.append_attribute("tilecount") = t.tileCount;
    node.append_attribute("columns") = t.columns;
    if (!t.objectAlignment.empty()) node.append_attribute("objectalignment") = t.objectAlignment.c_str();
    if (t.offsetX || t.offsetY) {
        pugi::xml_node offset = node.append_child("tileoffset");
        offset.append_attribute("x") = t.offsetX;
        offset.append_attribute("y") = t.offsetY;
    }
    writeProperties(node, t.properties);
    writeImage(node, t.image);
    for (const TiledTile& tile : t.tiles) {
        pugi::xml_node element = node.append_child("tile");
        element.append_attribute("id") = tile.id;
        if (!tile.type.empty()) element.append_attribute("type") = tile.type.c_str();
        writeProperties(element, tile.properties);
        writeImage(element, tile.image);
    }
}

std::string pointsText(const std::vector<TiledPoint>& points) {
    std::string text;
    for (const TiledPoint& p : points) {
        if (!text.empty()) text += ' ';
        text += tiledNumber(p.x) + "," + tiledNumber(p.y);
    }
    return text;
}

void writeObject(pugi::xml_node parent, const TiledObject& o) {
    pugi::xml_node node = parent.append_child("object");
    node.append_attribute("id") = o.id;
    if (!o.name.empty()) node.append_attribute("name") = o.name.c_str();
    if (!o.type.empty()) node.append_attribute("type") = o.type.c_str();
    if (!o.templateFile.empty()) node.append_attribute("template") = o.templateFile.c_str();
    if (o.gid) node.append_attribute("gid") = o.gid;
    writeNumber(node, "x", o.x);
    writeNumber(node, "y", o.y);
    if (o.width != 0) writeNumber(node, "width", o.width);
    if (o.height != 0) writeNumber(node, "height", o.height);
    if (o.rotation != 0) writeNumber(node, "rotation", o.rotation);
    if (!o.visible) node.append_attribute("visible") = 0;
    writeProperties(node, o.properties);
    switch (o.shape) {
    case TiledObjectShape::rectangle:
        break;
    case TiledObjectShape::point:
        node.append_child("point");
        break;
    case TiledObjectShape::ellipse:
        node.append_child("ellipse");
        break;
    case TiledObjectShape::text:
        node.append_child("text");
        break;
    case TiledObjectShape::polygon:
        node.append_child("polygon").append_attribute("points") = pointsText(o.points).c_str();
        break;
    case TiledObjectShape::polyline:
        node.append_child("polyline").append_attribute("points") = pointsText(o.points).c_str();
        break;
    }
}

void writeLayer(pugi::xml_node parent, const TiledLayer& layer) {
    const char* element = layer.kind == TiledLayerKind::tiles     ? "layer"
                          : layer.kind == TiledLayerKind::objects ? "objectgroup"
                          : layer.kind == TiledLayerKind::group   ? "group"
                                                                  : "imagelayer";
    pugi::xml_node node = parent.append_child(element);
    node.append_attribute("id") = layer.id;
    node.append_attribute("name") = layer.name.c_str();
    if (layer.kind == TiledLayerKind::tiles) {
        node.append_attribute("width") = layer.width;
        node.append_attribute("height") = layer.height;
    }
    if (!layer.colour.empty()) node.append_attribute("color") = layer.colour.c_str();
    if (!layer.visible) node.append_attribute("visible") = 0;
    if (layer.opacity != 1) writeNumber(node, "opacity", layer.opacity);
    if (layer.offsetX != 0) writeNumber(node, "offsetx", layer.offsetX);
    if (layer.offsetY != 0) writeNumber(node, "offsety", layer.offsetY);
    if (layer.parallaxX != 1) writeNumber(node, "parallaxx", layer.parallaxX);
    if (layer.parallaxY != 1) writeNumber(node, "parallaxy", layer.parallaxY);
    writeProperties(node, layer.properties);
    switch (layer.kind) {
    case TiledLayerKind::tiles: {
        pugi::xml_node data = node.append_child("data");
        data.append_attribute("encoding") = layerEncodingName(layer.encoding);
        if (*layerCompressionName(layer.encoding))
            data.append_attribute("compression") = layerCompressionName(layer.encoding);
        const std::string text = encodeLayerData(layer.cells, layer.width, layer.encoding);
        data.append_child(pugi::node_pcdata).set_value(text.c_str());
        break;
    }
    case TiledLayerKind::objects:
        for (const TiledObject& o : layer.objects) writeObject(node, o);
        break;
    case TiledLayerKind::group:
        for (const TiledLayer& child : layer.layers) writeLayer(node, child);
        break;
    case TiledLayerKind::image:
        break;
    }
}

std::string documentText(const pugi::xml_document& document) {
    struct Collect : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } collect;
    document.save(collect, " ", pugi::format_default, pugi::encoding_utf8);
    return collect.text;
}

pugi::xml_document newDocument() {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return document;
}

} // namespace

bool readTmxMap(std::string text, TiledMap* map, std::string* error) {
    *map = TiledMap();
    pugi::xml_document document;
    if (!parseXml(text, &document, error)) return false;
    const pugi::xml_node node = document.child("map");
    if (!node) {
        *error = "the file holds no <map>";
        return false;
    }
    TmxReader r;
    map->orientation = node.attribute("orientation").value();
    map->renderOrder = node.attribute("renderorder").value();
    map->infinite = boolAttribute(node, "infinite", false);
    map->backgroundColour = node.attribute("backgroundcolor").value();
    bool read = intAttribute(r, node, "width", "map", 0, INT32_MAX, &map->width) &&
                intAttribute(r, node, "height", "map", 0, INT32_MAX, &map->height) &&
                intAttribute(r, node, "tilewidth", "map", 0, INT32_MAX, &map->tileWidth) &&
                intAttribute(r, node, "tileheight", "map", 0, INT32_MAX, &map->tileHeight) &&
                intAttribute(r, node, "nextlayerid", "map", 0, INT32_MAX, &map->nextLayerId) &&
                intAttribute(r, node, "nextobjectid", "map", 0, INT32_MAX, &map->nextObjectId) &&
                readProperties(r, node, "map", &map->properties);
    if (read && map->infinite) read = fail(r, "map", "the map is infinite: ours have a fixed size");
    for (const pugi::xml_node& element : node.children("tileset")) {
        if (!read) break;
        if (map->tilesets.size() == tiledTilesetLimit) {
            read = fail(r, "map", "more than 64 tilesets");
            break;
        }
        TiledTileset tileset;
        read = gidAttribute(r, element, "firstgid", "a tileset", &tileset.firstGid);
        tileset.source = element.attribute("source").value();
        if (read && tileset.firstGid == 0) read = fail(r, "a tileset", "its firstgid is missing or 0");
        if (read && tileset.source.empty()) read = readTilesetBody(r, element, &tileset);
        map->tilesets.push_back(std::move(tileset));
    }
    if (read) read = readLayers(r, node, 0, &map->layers);
    if (!read) *error = r.error;
    return read;
}

bool readTsxTileset(std::string text, TiledTileset* tileset, std::string* error) {
    pugi::xml_document document;
    if (!parseXml(text, &document, error)) return false;
    const pugi::xml_node node = document.child("tileset");
    if (!node) {
        *error = "the file holds no <tileset>";
        return false;
    }
    TmxReader r;
    if (!readTilesetBody(r, node, tileset)) {
        *error = r.error;
        return false;
    }
    return true;
}

std::string writeTmxMap(const TiledMap& map) {
    pugi::xml_document document = newDocument();
    pugi::xml_node node = document.append_child("map");
    node.append_attribute("version") = "1.8";
    node.append_attribute("orientation") = map.orientation.c_str();
    node.append_attribute("renderorder") = map.renderOrder.c_str();
    node.append_attribute("width") = map.width;
    node.append_attribute("height") = map.height;
    node.append_attribute("tilewidth") = map.tileWidth;
    node.append_attribute("tileheight") = map.tileHeight;
    node.append_attribute("infinite") = map.infinite ? 1 : 0;
    if (!map.backgroundColour.empty())
        node.append_attribute("backgroundcolor") = map.backgroundColour.c_str();
    node.append_attribute("nextlayerid") = map.nextLayerId;
    node.append_attribute("nextobjectid") = map.nextObjectId;
    writeProperties(node, map.properties);
    for (const TiledTileset& t : map.tilesets) {
        pugi::xml_node element = node.append_child("tileset");
        element.append_attribute("firstgid") = t.firstGid;
        if (!t.source.empty())
            element.append_attribute("source") = t.source.c_str();
        else
            writeTilesetBody(element, t);
    }
    for (const TiledLayer& layer : map.layers) writeLayer(node, layer);
    return documentText(document);
}

std::string writeTsxTileset(const TiledTileset& tileset) {
    pugi::xml_document document = newDocument();
    pugi::xml_node node = document.append_child("tileset");
    node.append_attribute("version") = "1.8";
    writeTilesetBody(node, tileset);
    return documentText(document);
}
