/*
 * Reads the attributes every layer kind shares, through the TiledAttributes function pointers each
 * format supplies, so TMX and JSON layers get the same ranges and messages. Absent numeric
 * attributes keep what the layer already holds. The first bad value stops the read with a message
 * that starts with the layer's quoted name. Only tile layers go on to read a size, which is added
 * to a running cell total the caller carries across layers.
 */
#include "tools/mission_tool/tiled_layer_reader.h"

namespace {

bool failLayer(const std::string& where, const std::string& problem, std::string* error) {
    *error = where + ": " + problem;
    return false;
}

// Seeds value with the current field, so an absent attribute leaves the field unchanged. Only
// 0..INT32_MAX is accepted, so the narrowing cast keeps every bit.
bool intOf(const TiledAttributes& a, const char* name, const std::string& where, int32_t* out,
           std::string* error) {
    int64_t value = *out;
    std::string written;
    if (!a.integer(a.item, name, 0, INT32_MAX, &value, &written))
        return failLayer(where,
                         std::string(name) + " " + written + " is not a whole number in 0.." +
                             std::to_string(INT32_MAX),
                         error);
    *out = int32_t(value);
    return true;
}

// No range applies here; the message quotes the value as the format wrote it.
bool numberOf(const TiledAttributes& a, const char* name, const std::string& where, double* out,
              std::string* error) {
    std::string written;
    return a.number(a.item, name, out, &written) ||
           failLayer(where, std::string(name) + " " + written + " is not a number", error);
}

} // namespace

bool readTiledLayer(const TiledAttributes& a, TiledLayer* layer, int64_t* cells, std::string* where,
                    std::string* error) {
    layer->name = a.text(a.item, "name");
    *where = "layer " + inQuotes(layer->name);
    layer->visible = a.flag(a.item, "visible", true);
    // Only object layers read a colour, so a color attribute on any other kind is ignored.
    if (layer->kind == TiledLayerKind::objects) layer->colour = a.text(a.item, "color");
    // The reads short-circuit: the first failure sets error and the attributes after it are not
    // read.
    if (!intOf(a, "id", *where, &layer->id, error) ||
        !numberOf(a, "opacity", *where, &layer->opacity, error) ||
        !numberOf(a, "offsetx", *where, &layer->offsetX, error) ||
        !numberOf(a, "offsety", *where, &layer->offsetY, error) ||
        !numberOf(a, "parallaxx", *where, &layer->parallaxX, error) ||
        !numberOf(a, "parallaxy", *where, &layer->parallaxY, error))
        return false;
    if (layer->kind != TiledLayerKind::tiles) return true;
    if (!intOf(a, "width", *where, &layer->width, error) ||
        !intOf(a, "height", *where, &layer->height, error))
        return false;
    // The product is taken in 64 bits because each side may reach INT32_MAX. Example: 2048 x 2048
    // equals the limit and passes, while 2049 x 2048 fails.
    if (int64_t(layer->width) * layer->height > tiledLayerCellLimit)
        return failLayer(*where,
                         std::to_string(layer->width) + " x " + std::to_string(layer->height) +
                             " cells is more than a map of ours can hold",
                         error);
    *cells += int64_t(layer->width) * layer->height;
    // Because the total was added first, it includes this layer. Eight full 2048 x 2048 layers
    // reach the map limit exactly, and any cell more fails.
    if (*cells > tiledMapCellLimit)
        return failLayer(*where, "the tile layers hold more cells than a map of ours can", error);
    return true;
}
