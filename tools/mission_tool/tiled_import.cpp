/*
 * Turns a Tiled map into a Mission. readTiledMapFile opens the map through the given opener and
 * reads it as JSON or TMX, then reads each tileset file it names, all under one holding.
 * missionOfTiledMap checks the map's orientation and tile size and finds the blocks tileset at
 * tiledBlocksFirstGid. It then reads the block flags and the map's properties, and hands each
 * layer, by its name, to a reader that fills the mission's arrays. An Importer carries the state
 * these readers share: the first failure's reason, the report's notes on off-grid objects, and
 * hashed indexes of long property lists and of tilesets built on first use.
 */
#include "tools/mission_tool/tiled_import.h"

#include "mission/actor_types.h"
#include "mission/mission_file.h"
#include "mission/record_fields.h"
#include "tools/mission_tool/tiled_json.h"
#include "tools/mission_tool/tiled_map.h"
#include "tools/mission_tool/tiled_mission_layout.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/mission_tool/tool_files.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The state of one missionOfTiledMap call, passed by reference to every reader below; the map and
// the mission must outlive it, since the indexes point into the map's lists.
struct Importer {
    const TiledMap& map;
    Mission& m;
    TiledImportReport& report;
    std::string error;
    // The tileset at tiledBlocksFirstGid, set before any layer is read; readTileLayer refuses a
    // cell whose tile belongs to any other tileset.
    const TiledTileset* blocks = nullptr;
    // Hashed look-ups of the longer property lists and of the tilesets, made on first use, so that
    // an import costs in proportion to the map's size however its properties and tiles are spread.
    std::unordered_map<const TiledProperties*, std::unordered_map<std::string_view, size_t>> propertyIndex;
    // Keyed by a tileset's address, mapping a tile id to its record in that tileset's tiles.
    std::unordered_map<const TiledTileset*, std::unordered_map<int32_t, const TiledTile*>> tileIndex;
};

// Keeps only the first reason, so a later failure on the way out leaves the one the designer must
// see; it always returns false so a reader can return it directly.
bool fail(Importer& im, const std::string& where, const std::string& problem) {
    if (im.error.empty()) im.error = where + ": " + problem;
    return false;
}

// For example: layer "stairs".
std::string layerWhere(const TiledLayer& layer) {
    return "layer " + inQuotes(layer.name);
}

// For example: layer "closets", object 7 "armory"; an unnamed object gives only its id.
std::string objectWhere(const TiledLayer& layer, const TiledObject& o) {
    return layerWhere(layer) + ", object " + std::to_string(o.id) +
           (o.name.empty() ? "" : " " + inQuotes(o.name));
}

// ---- Look-ups -------------------------------------------------------------------------------

// The place of the property named in a list (its first, should a name come twice), or -1.
int64_t propertyAt(Importer& im, const TiledProperties& list, const std::string& name) {
    // Lists up to this length are scanned on every look-up; longer ones get an index on first use.
    constexpr size_t scanned = 16; // a short list is quicker to scan than to index
    if (list.size() <= scanned) {
        for (size_t i = 0; i < list.size(); i++)
            if (list[i].name == name) return int64_t(i);
        return -1;
    }
    // The index is made once per list address and reused; emplace keeps the first place of a name
    // given twice, as the scan does. Its keys view the list's own names, so the list must not
    // change while the Importer lives.
    auto [entry, made] = im.propertyIndex.try_emplace(&list);
    if (made)
        for (size_t i = 0; i < list.size(); i++) entry->second.emplace(list[i].name, i);
    const auto found = entry->second.find(name);
    return found == entry->second.end() ? -1 : int64_t(found->second);
}

const TiledProperty* propertyNamed(Importer& im, const TiledProperties& list, const std::string& name) {
    const int64_t at = propertyAt(im, list, name);
    return at < 0 ? nullptr : &list[size_t(at)];
}

// The first look-up in a tileset indexes all its tiles; of two tiles with the same id, the first
// is kept.
const TiledTile* tileOf(Importer& im, const TiledTileset& tileset, int32_t id) {
    auto [entry, made] = im.tileIndex.try_emplace(&tileset);
    if (made)
        for (const TiledTile& tile : tileset.tiles) entry->second.emplace(tile.id, &tile);
    const auto found = entry->second.find(id);
    return found == entry->second.end() ? nullptr : found->second;
}

// ---- Values ----------------------------------------------------------------------------------

bool intOfText(const std::string& text, int64_t* value) {
    // An empty text is no number. strtoll must take the whole text in base 10; errno is cleared
    // first so that an overflow is seen.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long whole = std::strtoll(text.c_str(), &end, 10);
    if (!*end && !errno) {
        *value = whole;
        return true;
    }
    // A text strtoll could not take whole is tried as a decimal that must be whole and at most
    // 9e15, below 2^53, so the double converts exactly: "12.0" gives 12 and "1e3" gives 1000,
    // while "2.5", "inf" and "1e20" are refused.
    const double number = std::strtod(text.c_str(), &end);
    if (*end || !std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9e15)
        return false;
    *value = int64_t(number);
    return true;
}

// A property typed int, string or float may hold a whole number; any other type is refused. The
// range is checked on the 64-bit value before narrowing, so bounds within int32 keep the cast
// exact.
bool intProperty(Importer& im, const std::string& where, const TiledProperty& p, int64_t low, int64_t high,
                 int32_t* out) {
    int64_t value;
    if ((p.type != "int" && p.type != "string" && p.type != "float") || !intOfText(p.value, &value))
        return fail(im, where,
                    "the property " + inQuotes(p.name) + " holds " + inQuotes(p.value) +
                        ", not a whole number");
    if (value < low || value > high)
        return fail(im, where,
                    "the property " + inQuotes(p.name) + " holds " + p.value + ", outside " +
                        std::to_string(low) + ".." + std::to_string(high));
    *out = int32_t(value);
    return true;
}

// The properties of an owner, each taken by name once; what is left unknown is refused.
struct PropertyReader {
    Importer& im;
    std::string where;
    const TiledProperties& own;
    const TiledProperties* inherited; // a tile object's tile's, under its own
    std::vector<bool> taken;
};

PropertyReader propertiesOf(Importer& im, const std::string& where, const TiledProperties& own,
                            const TiledProperties* inherited = nullptr) {
    return {im, where, own, inherited, std::vector<bool>(own.size())};
}

// The owner's own property comes first and overrides the tile's one of the same name. Of a name
// given twice in own, only the first place is marked, so noOthers refuses the second.
const TiledProperty* take(PropertyReader& r, const std::string& name) {
    const int64_t at = propertyAt(r.im, r.own, name);
    if (at >= 0) {
        r.taken[size_t(at)] = true;
        return &r.own[size_t(at)];
    }
    return r.inherited ? propertyNamed(r.im, *r.inherited, name) : nullptr;
}

// An integer property; fallback when missing, or refused when fallback is null.
bool takeInt(PropertyReader& r, const std::string& name, int64_t low, int64_t high, const int32_t* fallback,
             int32_t* out) {
    const TiledProperty* p = take(r, name);
    if (!p) {
        if (!fallback) return fail(r.im, r.where, "the property " + inQuotes(name) + " is missing");
        *out = *fallback;
        return true;
    }
    return intProperty(r.im, r.where, *p, low, high, out);
}

// The full int32 range, required unless a fallback is given.
bool takeInt(PropertyReader& r, const std::string& name, int32_t* out, const int32_t* fallback = nullptr) {
    return takeInt(r, name, INT32_MIN, INT32_MAX, fallback, out);
}

// Reports the first property, in list order, that no reader took.
bool noOthers(PropertyReader& r) {
    for (size_t i = 0; i < r.own.size(); i++)
        if (!r.taken[i])
            return fail(r.im, r.where,
                        "the property " + inQuotes(r.own[i].name) + " means nothing to a mission");
    return true;
}

// ---- Positions -------------------------------------------------------------------------------

// An object stands at its cell's top-left corner. One a designer moved off the grid belongs to the
// cell nearest its position, which holds most of it, as Tiled shows it (halfway goes right and down).
// False when that is beyond a 32-bit cell number.
bool nearestCell(double pixels, int32_t* cell) {
    // With the 16-pixel cells the messages name: 24 gives floor(1.5 + 0.5) = 2, 23.9 gives
    // floor(1.49 + 0.5) = 1, and -8 gives floor(-0.5 + 0.5) = 0. NaN and infinity fail isfinite.
    const double value = std::floor(pixels / tiledCellPixels + 0.5);
    if (!std::isfinite(value) || value < double(INT32_MIN) || value > double(INT32_MAX)) return false;
    *cell = int32_t(value);
    return true;
}

// Exact comparison: a cell number times the cell size is an exact double, so any fraction of a
// pixel counts as off the grid.
bool onGrid(double pixels, int32_t cell) {
    return pixels == double(cell) * tiledCellPixels;
}

// What a note calls an object: its kind and its ID in Tiled ("actor 3").
std::string objectName(const char* kind, const TiledObject& o) {
    return std::string(kind) + " " + std::to_string(o.id);
}

std::string pairText(const std::string& x, const std::string& y) {
    return "(" + x + ", " + y + ")";
}

// The cell of an object's point (x, y), said in a note when the point is off the grid.
bool objectCell(Importer& im, const std::string& where, const std::string& name, double x, double y,
                int32_t* cellX, int32_t* cellY) {
    // Off the grid is accepted and only noted, e.g. "actor 3: (20, 8) is not on the grid: placed
    // in cell (1, 1)"; only a position past the int32 cells fails.
    if (!nearestCell(x, cellX) || !nearestCell(y, cellY))
        return fail(im, where, "its position lies beyond every cell");
    if (!onGrid(x, *cellX) || !onGrid(y, *cellY))
        im.report.notes.push_back(name + ": " + pairText(tiledNumber(x), tiledNumber(y)) +
                                  " is not on the grid: placed in cell " +
                                  pairText(std::to_string(*cellX), std::to_string(*cellY)));
    return true;
}

// What every object must be: made here, not from a template, and not turned.
bool plainObject(Importer& im, const std::string& where, const TiledObject& o) {
    // Checked first by each object reader, so a template instance, a turned object or a flipped
    // tile fails before its position or properties are read.
    if (!o.templateFile.empty())
        return fail(im, where,
                    "it is an instance of the template " + inQuotes(o.templateFile) +
                        " (detach it in Tiled)");
    if (o.rotation != 0)
        return fail(im, where,
                    "it is rotated; turn an actor with its direction property or its tile, not with Tiled's "
                    "rotation");
    if (o.gid & gidFlipBits) return fail(im, where, "its tile is flipped, which the game cannot show");
    return true;
}

bool shapeIs(Importer& im, const std::string& where, const TiledObject& o, TiledObjectShape shape,
             const char* what) {
    // A tile object is refused even when its shape matches, since a nonzero gid makes it one.
    if (o.shape != shape || o.gid) return fail(im, where, std::string("it must be ") + what);
    return true;
}

// ---- Layers ----------------------------------------------------------------------------------

bool readTileLayer(Importer& im, const TiledLayer& layer, int32_t index) {
    // Every header field is required, each within the range layerHeaderFields gives; a missing or
    // stray property fails before any cell is written.
    const std::string where = layerWhere(layer);
    if (layer.kind != TiledLayerKind::tiles) return fail(im, where, "it must be a tile layer");
    if (layer.offsetX != 0 || layer.offsetY != 0)
        return fail(im, where, "it is moved by an offset; a mission's layers all start at the map's corner");
    LayerHeader h = {};
    PropertyReader r = propertiesOf(im, where, layer.properties);
    for (const LayerHeaderField& f : layerHeaderFields) {
        int32_t value = 0;
        if (!takeInt(r, f.name, f.minimum, f.maximum, nullptr, &value)) return false;
        f.store(h, value);
    }
    if (!noOthers(r)) return false;
    // A layer with no size must be all empty: any block in it lies outside.
    const bool present = h.xSize > 0 && h.ySize > 0;
    if (present && (h.xSize > layer.width || h.ySize > layer.height))
        return fail(im, where,
                    "its own size, " + std::to_string(h.xSize) + " x " + std::to_string(h.ySize) +
                        " cells (its xSize and ySize), is larger than the map's " +
                        std::to_string(layer.width) + " x " + std::to_string(layer.height));
    Layer& out = im.m.layers[index];
    // Tiled's cells run the map's full width, and the mission's run the layer's xSize. With a map
    // 100 wide and xSize 40, Tiled's cell (3, 2) at 2 * 100 + 3 = 203 goes to 2 * 40 + 3 = 83.
    for (int32_t y = 0; y < layer.height; y++)
        for (int32_t x = 0; x < layer.width; x++) {
            const uint32_t gid = layer.cells[size_t(y) * size_t(layer.width) + size_t(x)];
            const bool inside = present && x < h.xSize && y < h.ySize;
            // An empty cell inside the layer's size clears that mission cell; one outside needs
            // nothing.
            if (gid == 0) {
                if (inside) out.cells[size_t(y) * size_t(h.xSize) + size_t(x)] = 0;
                continue;
            }
            const std::string cell = where + ", cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (!inside)
                return fail(im, cell,
                            "it lies outside the layer's own size, " + std::to_string(h.xSize) + " x " +
                                std::to_string(h.ySize) + " cells (change its xSize and ySize to take it)");
            if (gid & gidFlipBits)
                return fail(im, cell, "the block is flipped or turned, which the game cannot show");
            // The blocks tileset starts at gid 1, so a gid that belongs to it is the block number
            // itself. A value above 65535 cannot fit the 16-bit cells.
            const TiledTileset* owner = tilesetOfGid(im.map, gid);
            if (owner != im.blocks)
                return fail(
                    im, cell,
                    "gid " + std::to_string(gid) + " is a tile of " +
                        (owner ? "the tileset " + inQuotes(owner->name.empty() ? owner->source : owner->name)
                               : std::string("no tileset")) +
                        ", not a block");
            if (gid > 65535)
                return fail(im, cell,
                            "gid " + std::to_string(gid) + " is above the last block number, 65535");
            out.cells[size_t(y) * size_t(h.xSize) + size_t(x)] = uint16_t(gid);
        }
    // The header is stored only once every cell is accepted.
    out.header = h;
    // Tiled shows a divisor d as the parallax factor 1/d, and a divisor of 0 as factor 0: xDivisor
    // 4 expects 0.25. A mismatch beyond 1e-6, enough for the factor's written decimals, is only
    // noted, and the divisors stand.
    const double parallaxX = h.xDivisor == 0 ? 0 : 1.0 / h.xDivisor,
                 parallaxY = h.yDivisor == 0 ? 0 : 1.0 / h.yDivisor;
    if (std::fabs(layer.parallaxX - parallaxX) > 1e-6 || std::fabs(layer.parallaxY - parallaxY) > 1e-6)
        im.report.notes.push_back(where +
                                  ": its parallax factor does not match its xDivisor and yDivisor, which "
                                  "were taken (the parallax factor only shows them in Tiled)");
    return true;
}

// The tile of a tile object and that tile's properties; false when the object shows no actor.
bool actorTile(Importer& im, const std::string& where, const TiledObject& o,
               const TiledProperties** inherited) {
    // A static empty list, so that a caller never gets a null list, even on failure.
    static const TiledProperties none;
    *inherited = &none;
    if (!o.gid) return fail(im, where, "it must be a tile object of the actors tileset");
    // Flip bits are masked before the look-up; each caller has already refused a flipped tile in
    // plainObject.
    const uint32_t gid = o.gid & ~gidFlipBits;
    const TiledTileset* tileset = tilesetOfGid(im.map, gid);
    // A tile's id is its gid less its tileset's firstGid. Only a tile that carries the actor type
    // property counts as one of the actors tileset.
    const TiledTile* tile = tileset ? tileOf(im, *tileset, int32_t(gid - tileset->firstGid)) : nullptr;
    if (!tile || !propertyNamed(im, tile->properties, tiledActorTypeProperty))
        return fail(im, where, "its tile (gid " + std::to_string(gid) + ") is not one of the actors tileset");
    *inherited = &tile->properties;
    return true;
}

// The objects of a mission's list: the layer must be an object layer of at most capacity objects (each
// a "what" in the message), and take is given each object with its name for messages and its slot, in
// order; false at the first it refuses.
template <typename Take>
bool readObjectList(Importer& im, const TiledLayer& layer, int32_t capacity, const char* what, Take take) {
    if (layer.kind != TiledLayerKind::objects)
        return fail(im, layerWhere(layer), "it must be an object layer");
    if (layer.objects.size() > size_t(capacity))
        return fail(im, layerWhere(layer),
                    "it holds " + std::to_string(layer.objects.size()) + " " + what +
                        "; the editor holds at most " + std::to_string(capacity));
    for (size_t slot = 0; slot < layer.objects.size(); slot++) {
        const TiledObject& o = layer.objects[slot];
        if (!take(o, objectWhere(layer, o), int32_t(slot))) return false;
    }
    return true;
}

// Fills exactActors in place; missionOfTiledMap zeroes that array first, so slots past the layer's
// objects stay empty. Type and direction are required, from the object or else from its tile.
bool readExactActors(Importer& im, const TiledLayer& layer) {
    return readObjectList(
        im, layer, exactActorCapacity, "actors",
        [&](const TiledObject& o, const std::string& where, int32_t slot) {
            const TiledProperties* tile;
            ExactActor& a = im.m.exactActors[slot];
            if (!plainObject(im, where, o) || !actorTile(im, where, o, &tile) ||
                !objectCell(im, where, objectName("actor", o), o.x, o.y, &a.x, &a.y))
                return false;
            PropertyReader r = propertiesOf(im, where, o.properties, tile);
            if (!takeInt(r, tiledActorTypeProperty, &a.type) ||
                !takeInt(r, tiledActorDirectionProperty, &a.direction) || !noOthers(r))
                return false;
            if (a.type == 0) return fail(im, where, "type 0 is no actor");
            // The note compares the direction with the one the tile itself names, read as a whole
            // number in 0..1023 and bucketed by actorDirectionIndex. A tile whose direction is
            // missing or not such a number gives no note.
            const TiledProperty* shown = propertyNamed(im, *tile, tiledActorDirectionProperty);
            int64_t shownAngle;
            if (shown && intOfText(shown->value, &shownAngle) && shownAngle >= 0 && shownAngle < 1024 &&
                actorDirectionIndex(a.direction) != actorDirectionIndex(int32_t(shownAngle)))
                im.report.notes.push_back(where + ": its direction, " + std::to_string(a.direction) +
                                          ", is not the way its tile faces; the direction was taken");
            return true;
        });
}

// Built locally and stored through storeRandomLocation; the type must be one of
// randomLocationGroupTypes.
bool readRandomLocations(Importer& im, const TiledLayer& layer) {
    return readObjectList(
        im, layer, randomLocationCapacity, "locations",
        [&](const TiledObject& o, const std::string& where, int32_t slot) {
            const TiledProperties* tile;
            RandomLocation l = {};
            if (!plainObject(im, where, o) || !actorTile(im, where, o, &tile) ||
                !objectCell(im, where, objectName("random location", o), o.x, o.y, &l.x, &l.y))
                return false;
            PropertyReader r = propertiesOf(im, where, o.properties, tile);
            int32_t direction;
            if (!takeInt(r, tiledActorTypeProperty, &l.type) ||
                !takeInt(r, tiledActorDirectionProperty, &direction) || !noOthers(r))
                return false;
            bool grouped = false;
            for (ActorType type : randomLocationGroupTypes) grouped = grouped || type == l.type;
            if (!grouped)
                return fail(im, where,
                            "the game places no actor of type " + std::to_string(l.type) + " at random");
            if (l.x == 0 && l.y == 0)
                return fail(im, where, "cell (0, 0) ends a list in the mission file; move it");
            storeRandomLocation(im.m, slot, l);
            return true;
        });
}

// A point sets only the start, leaving the end at the zero that missionOfTiledMap cleared. A
// polyline of exactly two points sets start and end, its points being offsets from the object's
// own position.
bool readStairs(Importer& im, const TiledLayer& layer) {
    return readObjectList(
        im, layer, stairsCapacity, "stairs",
        [&](const TiledObject& o, const std::string& where, int32_t slot) {
            StairsRecord& s = im.m.stairs[slot];
            if (!plainObject(im, where, o)) return false;
            if (o.gid || (o.shape != TiledObjectShape::point &&
                          !(o.shape == TiledObjectShape::polyline && o.points.size() == 2)))
                return fail(
                    im, where,
                    "stairs are a line of two points from start to end, or a point while they have no end");
            const std::string name = objectName("stairs", o);
            if (o.shape == TiledObjectShape::point) {
                if (!objectCell(im, where, name, o.x, o.y, &s.startX, &s.startY)) return false;
            } else if (!objectCell(im, where, name, o.x + o.points[0].x, o.y + o.points[0].y, &s.startX,
                                   &s.startY) ||
                       !objectCell(im, where, name, o.x + o.points[1].x, o.y + o.points[1].y, &s.endX,
                                   &s.endY)) {
                return false;
            }
            // Fields other than the position come from properties and default to 0; the geometry
            // fields are skipped because the shape gives them.
            const int32_t zero = 0;
            PropertyReader r = propertiesOf(im, where, o.properties);
            for (const IntegerField<StairsRecord>& field : stairsFields)
                if (!tiledStairsGeometry(field.member) && !takeInt(r, field.name, &(s.*field.member), &zero))
                    return false;
            if (!noOthers(r)) return false;
            if (!stairsInUse(s)) return fail(im, where, "stairs cannot start on column or row 0");
            // Only a line has an end to check; a point's zero end means stairs without one.
            if (o.shape == TiledObjectShape::polyline && (s.endX == 0 || s.endY == 0))
                return fail(im, where,
                            "stairs cannot end on column or row 0 (a point is stairs without an end)");
            return true;
        });
}

// Takes the name, then the integer fields, then each equipment slot, all defaulting to 0; any
// other property is refused by noOthers.
bool readClosets(Importer& im, const TiledLayer& layer) {
    return readObjectList(
        im, layer, closetCapacity, "closets",
        [&](const TiledObject& o, const std::string& where, int32_t slot) {
            NetworkCloset& c = im.m.closets[slot];
            std::string name;
            if (!plainObject(im, where, o) || !shapeIs(im, where, o, TiledObjectShape::point, "a point") ||
                !objectCell(im, where, objectName("closet", o), o.x, o.y, &c.x, &c.y))
                return false;
            PropertyReader r = propertiesOf(im, where, o.properties);
            // The closet's name is its property; a map of an earlier export has it as the object's name.
            const TiledProperty* named = take(r, closetNameField.name);
            // Without the property, the object's own name is used. Either is converted by
            // tiledBytesOfText, and a zero byte is refused because it would cut the name short.
            if (!tiledBytesOfText(named ? named->value : o.name, &name) ||
                name.find('\0') != std::string::npos)
                return fail(im, where, "its name holds a character the game has no letter for");
            if (name.size() > size_t(closetNameBytes - 1))
                return fail(im, where,
                            "its name is " + std::to_string(name.size()) +
                                " characters long; a closet's has at most 15");
            // Copied without a terminator: closets was zeroed by missionOfTiledMap and the name is
            // at most one byte short of the field, so a zero always follows it.
            std::memcpy(c.name, name.data(), name.size());
            const int32_t zero = 0;
            for (const IntegerField<NetworkCloset>& field : closetFields)
                if (!tiledClosetGeometry(field.member) && !takeInt(r, field.name, &(c.*field.member), &zero))
                    return false;
            for (int32_t k = 0; k < closetEquipmentSlots; k++)
                if (!takeInt(r, tiledEquipmentProperty(k), &c.equipment[k], &zero)) return false;
            if (!noOthers(r)) return false;
            if (!closetInUse(c)) return fail(im, where, "a closet cannot stand on column or row 0");
            return true;
        });
}

// Each object layer in the group is one lift, in the group's order. The group itself may carry no
// property at all, and each lift's fields default to 0 except the geometry that its floors give.
bool readLifts(Importer& im, const TiledLayer& group) {
    if (group.kind != TiledLayerKind::group)
        return fail(im, layerWhere(group), "it must be a group of object layers, one per lift");
    if (group.layers.size() > size_t(liftCapacity))
        return fail(im, layerWhere(group),
                    "it holds " + std::to_string(group.layers.size()) + " lifts; the editor holds at most " +
                        std::to_string(liftCapacity));
    if (!group.properties.empty())
        return fail(im, layerWhere(group),
                    "the property " + inQuotes(group.properties[0].name) + " means nothing to a mission");
    size_t slot = 0;
    for (const TiledLayer& layer : group.layers) {
        const std::string where = layerWhere(layer);
        if (layer.kind != TiledLayerKind::objects)
            return fail(im, where, "a lift must be an object layer of points");
        // Within liftCapacity, checked above.
        Lift& l = im.m.lifts[slot++];
        const int32_t zero = 0;
        PropertyReader r = propertiesOf(im, where, layer.properties);
        for (const IntegerField<Lift>& field : liftFields)
            if (!tiledLiftGeometry(field.member) && !takeInt(r, field.name, &(l.*field.member), &zero))
                return false;
        if (!noOthers(r)) return false;
        if (layer.objects.empty()) return fail(im, where, "the lift has no floor");
        bool placed[liftFloorSlots] = {};
        for (const TiledObject& o : layer.objects) {
            const std::string at = objectWhere(layer, o);
            int64_t floor;
            if (!plainObject(im, at, o) || !shapeIs(im, at, o, TiledObjectShape::point, "a point"))
                return false;
            // The floor's number is its property; a map of an earlier export has it as the object's name.
            PropertyReader floorReader = propertiesOf(im, at, o.properties);
            const TiledProperty* numbered = take(floorReader, tiledLiftFloorProperty);
            const std::string number = numbered ? numbered->value : o.name;
            // The floor number is taken with intOfText and made relative to firstFloor in 64 bits,
            // so the subtraction cannot overflow. With firstFloor 3, a floor numbered "5" goes to
            // slot 2.
            if (!intOfText(number, &floor) || floor - l.firstFloor < 0 ||
                floor - l.firstFloor >= liftFloorSlots)
                return fail(im, at,
                            std::string("a floor's property ") + inQuotes(tiledLiftFloorProperty) +
                                " is its number, " + std::to_string(l.firstFloor) + " to " +
                                std::to_string(int64_t(l.firstFloor) + liftFloorSlots - 1) +
                                " (firstFloor and the next nine)");
            const size_t k = size_t(floor - l.firstFloor);
            if (placed[k]) return fail(im, at, "the lift has floor " + number + " twice");
            placed[k] = true;
            if (!objectCell(im, at, objectName("lift floor", o), o.x, o.y, &l.floorPositions[k].x,
                            &l.floorPositions[k].y))
                return false;
            // Floors may come in any order; the count is the highest slot plus one, so floors 3
            // and 6 give a count of 4, with slots 1 and 2 left at the zero position.
            if (int32_t(k) + 1 > l.floorCount) l.floorCount = int32_t(k) + 1;
            if (!noOthers(floorReader)) return false;
        }
    }
    return true;
}

// An object layer of exactly one object, the form readStart and readServerRoom both need.
bool oneObject(Importer& im, const TiledLayer& layer, const char* what) {
    if (layer.kind != TiledLayerKind::objects)
        return fail(im, layerWhere(layer), "it must be an object layer");
    if (layer.objects.size() != 1)
        return fail(im, layerWhere(layer),
                    "it holds " + std::to_string(layer.objects.size()) + " objects, not the one " + what);
    return true;
}

bool readStart(Importer& im, const TiledLayer& layer) {
    if (!oneObject(im, layer, "point of the player's start")) return false;
    const TiledObject& o = layer.objects[0];
    const std::string where = objectWhere(layer, o);
    MissionParameters& p = im.m.parameters;
    PropertyReader r = propertiesOf(im, where, o.properties);
    // The chain stops at the first failure, so the object's form is checked before its position,
    // and its position before its properties.
    return plainObject(im, where, o) && shapeIs(im, where, o, TiledObjectShape::point, "a point") &&
           objectCell(im, where, objectName("player start", o), o.x, o.y, &p.startX, &p.startY) &&
           takeInt(r, tiledStartDirectionProperty(), &p.startDirection) && noOthers(r);
}

bool readServerRoom(Importer& im, const TiledLayer& layer) {
    if (!oneObject(im, layer, "rectangle of the server room")) return false;
    const TiledObject& o = layer.objects[0];
    const std::string where = objectWhere(layer, o);
    MissionParameters& p = im.m.parameters;
    PropertyReader r = propertiesOf(im, where, o.properties);
    // A server room takes no properties; its four edges come from the rectangle alone.
    if (!plainObject(im, where, o) || !shapeIs(im, where, o, TiledObjectShape::rectangle, "a rectangle") ||
        !noOthers(r))
        return false;
    if (o.width <= 0 || o.height <= 0) return fail(im, where, "the rectangle has no area");
    // Each edge goes to the nearest grid line; a room narrower than half a cell keeps the cell of its
    // centre. The corners are the first and the last cell inside.
    int32_t first[2], last[2];
    const double from[2] = {o.x, o.y}, size[2] = {o.width, o.height};
    bool onTheGrid = true;
    for (int32_t axis = 0; axis < 2; axis++) {
        int32_t start, end;
        // Each edge snaps to the nearest grid line by the rule of nearestCell.
        if (!nearestCell(from[axis], &start) || !nearestCell(from[axis] + size[axis], &end))
            return fail(im, where, "its position lies beyond every cell");
        onTheGrid = onTheGrid && onGrid(from[axis], start) && onGrid(from[axis] + size[axis], end);
        // Both edges snapped to one line: with 16-pixel cells, x = 18 and width = 4 give start =
        // end = 1. The centre at 20 pixels then lies in cell 1, so the room becomes cell 1 alone.
        if (end == start) {
            const double centre = std::floor((from[axis] + size[axis] / 2) / tiledCellPixels);
            if (centre < double(INT32_MIN) || centre > double(INT32_MAX))
                return fail(im, where, "its position lies beyond every cell");
            start = int32_t(centre);
            // At the last int32 cell, start + 1 would overflow.
            end = start == INT32_MAX ? start : start + 1;
        }
        first[axis] = start;
        // The far edge is the line past the room, so its last cell is the one before it: edges at
        // 1 and 3 give cells 1 to 2.
        last[axis] = end - 1;
    }
    p.serverRoomLeft = first[0];
    p.serverRoomTop = first[1];
    p.serverRoomRight = last[0];
    p.serverRoomBottom = last[1];
    if (!onTheGrid)
        im.report.notes.push_back(objectName("server room", o) + ": " +
                                  pairText(tiledNumber(o.x), tiledNumber(o.y)) + " to " +
                                  pairText(tiledNumber(o.x + o.width), tiledNumber(o.y + o.height)) +
                                  " is not on the grid: placed in cells " +
                                  pairText(std::to_string(first[0]), std::to_string(first[1])) + " to " +
                                  pairText(std::to_string(last[0]), std::to_string(last[1])));
    return true;
}

// The field is zeroed first, so an empty value leaves a text of no lines. The value splits at each
// newline, and line n is stored at n times lineSlotBytes, each line at least one byte short of its
// slot so a zero always ends it.
bool readText(Importer& im, const TiledProperty& p, char* text) {
    const std::string where = "map, property " + inQuotes(p.name);
    std::memset(text, 0, textBytes);
    if (p.type != "string") return fail(im, where, "a text is a string");
    size_t line = 0, at = 0;
    // The loop runs while at is at most the value's size, so a trailing newline makes one more,
    // empty line: "a\n" gives "a" and "", and the empty line counts toward the line limit.
    while (at <= p.value.size() && !p.value.empty()) {
        size_t end = p.value.find('\n', at);
        if (end == std::string::npos) end = p.value.size();
        std::string bytes;
        const std::string lineWhere = where + ", line " + std::to_string(line + 1);
        if (line >= size_t(tiledTextLines)) return fail(im, where, "a text has at most 10 lines");
        if (!tiledBytesOfText(p.value.substr(at, end - at), &bytes) || bytes.find('\0') != std::string::npos)
            return fail(im, lineWhere, "it holds a character the game has no letter for");
        if (bytes.size() > size_t(lineSlotBytes - 1))
            return fail(im, lineWhere,
                        "it is " + std::to_string(bytes.size()) +
                            " characters long; a line holds 79 at most");
        if (!bytes.empty() && bytes[0] == '$')
            return fail(im, lineWhere, "a line cannot start with \"$\", which ends a text");
        std::memcpy(text + line * size_t(lineSlotBytes), bytes.data(), bytes.size());
        line++;
        at = end + 1;
    }
    return true;
}

// The name may fill the whole field, with no terminator kept. Unlike a text, its property type is
// not checked.
bool readName(Importer& im, const TiledProperty& p, char* field) {
    const std::string where = "map, property " + inQuotes(p.name);
    std::string bytes;
    if (!tiledBytesOfText(p.value, &bytes) || bytes.find('\0') != std::string::npos)
        return fail(im, where, "it holds a character a file name cannot");
    if (bytes.size() > size_t(nameBytes))
        return fail(im, where,
                    "it is " + std::to_string(bytes.size()) + " characters long; the map holds 13 at most");
    std::memset(field, 0, size_t(nameBytes));
    std::memcpy(field, bytes.data(), bytes.size());
    return true;
}

// Every parameter is required and written straight into its field of the mission's parameters. The
// two texts and two names are all required, and the first one missing, in the order listed, is
// named.
bool readMapProperties(Importer& im) {
    PropertyReader r = propertiesOf(im, "map", im.map.properties);
    for (const TiledParameterProperty& p : tiledParameterProperties(im.m.parameters))
        if (!takeInt(r, p.name, p.field)) return false;
    const TiledProperty* briefing = take(r, tiledBriefingProperty);
    const TiledProperty* victory = take(r, tiledVictoryTextProperty);
    const TiledProperty* blockFile = take(r, tiledBlockFileNameProperty);
    const TiledProperty* reserved = take(r, tiledReservedNameProperty);
    const char* missing = !briefing    ? tiledBriefingProperty
                          : !victory   ? tiledVictoryTextProperty
                          : !blockFile ? tiledBlockFileNameProperty
                          : !reserved  ? tiledReservedNameProperty
                                       : nullptr;
    if (missing) return fail(im, "map", "the property " + inQuotes(missing) + " is missing");
    return readText(im, *briefing, im.m.texts.briefing) && readText(im, *victory, im.m.texts.victory) &&
           readName(im, *blockFile, im.m.mapHeaderNames.blockFileName) &&
           readName(im, *reserved, im.m.mapHeaderNames.reservedName) && noOthers(r);
}

// The caller's flags start at zero, so an absent quarter stays clear.
bool quarterFlags(Importer& im, PropertyReader& r, const std::string& name, uint8_t* flags) {
    const TiledProperty* p = take(r, name);
    if (!p) return true; // a quarter without a property has no flags
    if (!blockFlagsOfText(p->value, flags))
        return fail(im, r.where,
                    "the property " + inQuotes(name) + " holds " + inQuotes(p->value) +
                        "; a quarter's flags are labels among OBST WALL DOOR OPEN STAI GLAS ---- VISI");
    return true;
}

// A blockCount below zero takes the tileset's count property; any other value overrides it, but
// the property must still be present and within 0..65535.
bool readBlocksTileset(Importer& im, int32_t blockCount) {
    const TiledTileset& t = *im.blocks;
    const std::string where = "tileset " + inQuotes(t.name.empty() ? t.source : t.name);
    if (t.tileWidth != tiledCellPixels || t.tileHeight != tiledCellPixels)
        return fail(im, where,
                    "its tiles are " + std::to_string(t.tileWidth) + " x " + std::to_string(t.tileHeight) +
                        " pixels; blocks are 16 x 16 (Tiled must keep the tile size)");
    PropertyReader r = propertiesOf(im, where, t.properties);
    int32_t count = 0;
    if (!takeInt(r, tiledBlockCountProperty, 0, 65535, nullptr, &count)) return false;
    const TiledProperty* file = take(r, tiledBlockInfoFileProperty);
    if (!file || file->type != "bool")
        return fail(im, where, "the bool property " + inQuotes(tiledBlockInfoFileProperty) + " is missing");
    if (blockCount < 0) blockCount = count;
    im.report.hasBlockInfo = file->value == "true";
    im.m.blockCount = blockCount;
    // blockInfo is replaced from scratch with calloc, so every block starts with no flags. Entry 0
    // takes the flags of the tileset's own properties under tiledBlockZeroPrefix, and tile n those
    // of block n + 1.
    std::free(im.m.blockInfo);
    im.m.blockInfo = static_cast<BlockInfo*>(std::calloc(size_t(blockCount) + 1, sizeof(BlockInfo)));
    if (!im.m.blockInfo) return fail(im, where, "no memory for the block info");
    for (int32_t q = 0; q < 16; q++)
        if (!quarterFlags(im, r, tiledBlockZeroPrefix + tiledQuarterProperty(q),
                          &im.m.blockInfo[0].quarter[q]))
            return false;
    if (!noOthers(r)) return false;
    for (const TiledTile& tile : t.tiles) {
        PropertyReader tr = propertiesOf(im, where + ", tile " + std::to_string(tile.id), tile.properties);
        BlockInfo info = {};
        for (int32_t q = 0; q < 16; q++)
            if (!quarterFlags(im, tr, tiledQuarterProperty(q), &info.quarter[q])) return false;
        if (!noOthers(tr)) return false;
        bool any = false;
        for (uint8_t b : info.quarter) any = any || b;
        // A tile past the block count is dropped; only one that carries flags is noted.
        if (tile.id < blockCount)
            im.m.blockInfo[tile.id + 1] = info;
        else if (any)
            im.report.notes.push_back(where + ", tile " + std::to_string(tile.id) + ": there is no block " +
                                      std::to_string(tile.id + 1) + " (the block count is " +
                                      std::to_string(blockCount) + "), so its flags are not written");
    }
    return true;
}

} // namespace

// The map is read as JSON for .tmj or .json, else as TMX. Each external tileset is read in its own
// format, under the map's holding, so the limit covers the map and every tileset together.
bool readTiledMapFile(const std::string& path, TiledFileOpener open, TiledMap* map, std::string* error) {
    std::FILE* mapFile = open(path, false, error);
    if (!mapFile) return false;
    // One holding for the map and all its tilesets: a map naming the same large tileset many times
    // holds no more than the largest export.
    TiledHeld held = tiledImportHolding();
    const bool json = hasExtension(path, ".tmj") || hasExtension(path, ".json");
    const bool mapRead =
        json ? readJsonMap(mapFile, &held, map, error) : readTmxMap(mapFile, &held, map, error);
    std::fclose(mapFile);
    if (!mapRead) return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    for (TiledTileset& t : map->tilesets) {
        // A tileset kept inside the map has no source and was read with it.
        if (t.source.empty()) continue;
        // Tiled names a tileset from the map's folder, or by its whole path when it lies elsewhere.
        const std::string file = t.source[0] == '/' ? t.source : folder + t.source;
        // The reader's reason goes here, so the tileset's path can be put before it; the opener
        // writes its own reason straight to error.
        std::string problem;
        std::FILE* tilesetFile = open(file, true, error);
        if (!tilesetFile) return false;
        const bool jsonTileset = hasExtension(t.source, ".tsj") || hasExtension(t.source, ".json");
        const bool read = jsonTileset ? readJsonTileset(tilesetFile, &held, &t, &problem)
                                      : readTsxTileset(tilesetFile, &held, &t, &problem);
        std::fclose(tilesetFile);
        if (!read) {
            *error = file + ": " + problem;
            return false;
        }
        // The picture is named from the tileset's folder; from here on, from the map's.
        const size_t tilesetSlash = t.source.find_last_of('/');
        // For example, a map in maps/ naming "../tiles/blocks.tsx" whose image is "blocks.png"
        // gets "../tiles/blocks.png", which is again read from the map's folder.
        if (!t.image.source.empty() && t.image.source[0] != '/' && tilesetSlash != std::string::npos)
            t.image.source = t.source.substr(0, tilesetSlash + 1) + t.image.source;
    }
    return true;
}

bool missionOfTiledMap(const TiledMap& map, int32_t blockCount, Mission& m, TiledImportReport* report,
                       std::string* error) {
    // refuse records the reason through fail and copies it out, for the checks made before any
    // reader runs.
    Importer im = {map, m, *report, {}, nullptr, {}, {}};
    auto refuse = [&](const std::string& where, const std::string& problem) {
        fail(im, where, problem);
        *error = im.error;
        return false;
    };
    if (map.orientation != "orthogonal")
        return refuse("map", "its orientation is " + inQuotes(map.orientation) + ", not orthogonal");
    if (map.tileWidth != tiledCellPixels || map.tileHeight != tiledCellPixels)
        return refuse("map", "its tiles are " + std::to_string(map.tileWidth) + " x " +
                                 std::to_string(map.tileHeight) +
                                 " pixels; a mission's cells are 16 x 16 (Tiled must keep the tile size)");
    // Of several tilesets at the blocks' gid, the last one is taken.
    for (const TiledTileset& t : map.tilesets)
        if (t.firstGid == tiledBlocksFirstGid) im.blocks = &t;
    if (!im.blocks) return refuse("map", "it has no tileset at gid 1, where the blocks are");
    report->blocksImage = im.blocks->image.source;
    // The object lists are zeroed here because their readers fill only the slots the layers use.
    // Tile layers are not cleared here; readTileLayer writes every cell inside a layer's size.
    std::memset(m.exactActors, 0, sizeof m.exactActors);
    std::memset(m.stairs, 0, sizeof m.stairs);
    std::memset(m.closets, 0, sizeof m.closets);
    std::memset(m.lifts, 0, sizeof m.lifts);
    clearRandomLocations(m);

    // Each layer of a mission once, by name.
    using LayerReader = bool (*)(Importer&, const TiledLayer&);
    struct Expected {
        const char* name;
        LayerReader read;
        bool seen;
    } expected[] = {{tiledExactActorLayer, readExactActors, false},
                    {tiledRandomLocationLayer, readRandomLocations, false},
                    {tiledStairsLayer, readStairs, false},
                    {tiledClosetLayer, readClosets, false},
                    {tiledLiftGroup, readLifts, false},
                    {tiledStartLayer, readStart, false},
                    {tiledServerRoomLayer, readServerRoom, false}};
    bool tileLayerSeen[layerCount] = {};
    // The blocks tileset and the map properties come before any layer; the first failure stops
    // everything after.
    bool read = readBlocksTileset(im, blockCount) && readMapProperties(im);
    for (const TiledLayer& layer : map.layers) {
        if (!read) break;
        bool known = false;
        for (int32_t l = 0; l < layerCount && !known; l++)
            if (layer.name == tiledTileLayerNames[l]) {
                known = true;
                // A second layer of a known name fails, and the && then keeps it from being read.
                if (tileLayerSeen[l])
                    read = fail(im, layerWhere(layer), "the map has two layers of that name");
                tileLayerSeen[l] = true;
                read = read && readTileLayer(im, layer, l);
            }
        for (Expected& e : expected)
            if (!known && layer.name == e.name) {
                known = true;
                if (e.seen) read = fail(im, layerWhere(layer), "the map has two layers of that name");
                e.seen = true;
                read = read && e.read(im, layer);
            }
        if (!known)
            read = fail(im, layerWhere(layer),
                        "it is not a layer of a mission (those are layer 1 to layer 4, exact actors, random "
                        "locations, "
                        "stairs, closets, lifts, player start and server room)");
    }
    // Missing layers are looked for only when every layer present was read, so a failed read is
    // not also reported as missing.
    for (int32_t l = 0; l < layerCount && read; l++)
        if (!tileLayerSeen[l])
            read =
                fail(im, "map", std::string("the layer ") + inQuotes(tiledTileLayerNames[l]) + " is missing");
    for (const Expected& e : expected)
        if (read && !e.seen)
            read = fail(im, "map", std::string("the layer ") + inQuotes(e.name) + " is missing");
    // The reason is copied only on failure; notes already made stay in the report either way.
    if (!read) *error = im.error;
    return read;
}
