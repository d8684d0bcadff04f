/*
 * Builds a Tiled map and its two tilesets from a loaded mission, refusing whatever Tiled could not
 * hold exactly. tiledMapOfMission resets the output and builds the actors tileset first, because
 * the actor layers take their object size from it. It then runs the block tileset, map properties,
 * tile layers and object layers as a chain joined by &&, so the first failure stops the rest.
 * Every step shares one Exporter, which holds the first error message and hands out layer and
 * object ids in the order things are created. Only a complete build gets the tileset references
 * and the map's next-id counters.
 */
#include "tools/mission_tool/tiled_export.h"

#include "mission/actor_types.h"
#include "mission/mission_file.h"
#include "mission/record_fields.h"
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/mission_summary.h"
#include "tools/mission_tool/tiled_actor_sheet.h"
#include "tools/mission_tool/tiled_mission_layout.h"

#include <cstring>

namespace {

// Shared state of one export: the mission read, the map being filled, the first error, and the
// next free ids, which start at 1 and grow by one for each layer or object created.
struct Exporter {
    const Mission& m;
    TiledMissionMap& out;
    std::string error;
    int32_t nextObjectId = 1;
    int32_t nextLayerId = 1;
};

// Only the first problem is kept, so a later failure cannot hide its cause; it returns false so
// callers can write "return fail(...)".
bool fail(Exporter& e, const std::string& problem) {
    if (e.error.empty()) e.error = problem;
    return false;
}

std::string cellText(int32_t x, int32_t y) {
    return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The bounds are inclusive and symmetric about cell 0 on both axes.
bool cellFits(int32_t x, int32_t y) {
    return x >= -tiledCellLimit && x <= tiledCellLimit && y >= -tiledCellLimit && y <= tiledCellLimit;
}

// Refuses the cell before setting any position, then scales cells to pixels; with 16-pixel cells,
// cell (3, -2) lands at pixel (48, -32).
bool placeAt(Exporter& e, const std::string& record, int32_t x, int32_t y, TiledObject* o) {
    if (!cellFits(x, y))
        return fail(e, record + " lies at " + cellText(x, y) +
                           ", farther out than Tiled writes a position exactly (qarn-mission check tells)");
    o->x = double(x) * tiledCellPixels;
    o->y = double(y) * tiledCellPixels;
    return true;
}

void addInt(TiledProperties* properties, const std::string& name, int32_t value) {
    addProperty(properties, name, "int", std::to_string(value));
}

// A new layer; an object layer's objects drawn in colour ("#rrggbb"), or in Tiled's grey.
TiledLayer& newLayer(Exporter& e, std::vector<TiledLayer>& layers, TiledLayerKind kind,
                     const std::string& name, const char* colour = "") {
    // The returned reference stays valid only until another layer is added to the same vector, so
    // each caller finishes with a layer before it creates the next one there.
    layers.emplace_back();
    TiledLayer& layer = layers.back();
    layer.kind = kind;
    layer.id = e.nextLayerId++;
    layer.name = name;
    layer.colour = colour;
    return layer;
}

// A new object. It has no name: Tiled labels every named object on the map, so what a record holds
// goes into properties, and an actor's type shows in its tile's class.
TiledObject& newObject(Exporter& e, TiledLayer& layer) {
    // Like newLayer, the reference lasts only until the layer's next object is added.
    layer.objects.emplace_back();
    TiledObject& o = layer.objects.back();
    o.id = e.nextObjectId++;
    return o;
}

// A NUL-padded name field as text: its bytes up to the NUL, refused when bytes follow the NUL.
bool nameText(Exporter& e, const char* field, const char* what, std::string* text) {
    // Without a NUL the whole nameBytes field is the text. "ab" followed only by NULs is accepted,
    // but "ab", a NUL, then 'x' is refused, because the text could not carry the 'x' back.
    const size_t length = strnlen(field, nameBytes);
    for (size_t i = length; i < size_t(nameBytes); i++)
        if (field[i] != 0)
            return fail(e, std::string("the map's ") + what +
                               " holds bytes after its end (qarn-mission dump shows them)");
    *text = tiledTextOfBytes(std::string(field, length));
    return true;
}

// The text is tiledTextLines fixed slots of lineSlotBytes each. Trailing empty slots are dropped,
// while empty slots between used ones stay as empty lines: slots "A", "", "B", "" give "A\n\nB".
// Each slot is read up to its last byte but one.
std::string textProperty(const char* text) {
    int32_t used = 0;
    for (int32_t line = 0; line < tiledTextLines; line++)
        if (text[line * lineSlotBytes]) used = line + 1;
    std::string value;
    for (int32_t line = 0; line < used; line++) {
        const char* slot = text + line * lineSlotBytes;
        std::string bytes(slot, strnlen(slot, size_t(lineSlotBytes - 1)));
        if (!bytes.empty() && bytes[0] == '$') bytes[0] = textLineDollarReplacement; // as a save writes it
        if (line > 0) value += '\n';
        value += tiledTextOfBytes(bytes);
    }
    return value;
}

// Both names are checked before either is added, so a refused name leaves no half-written
// properties.
bool addMapProperties(Exporter& e) {
    TiledProperties& properties = e.out.map.properties;
    std::string blockFile, reserved;
    if (!nameText(e, e.m.mapHeaderNames.blockFileName, tiledBlockFileNameProperty, &blockFile) ||
        !nameText(e, e.m.mapHeaderNames.reservedName, tiledReservedNameProperty, &reserved))
        return false;
    addProperty(&properties, tiledBlockFileNameProperty, "string", blockFile);
    addProperty(&properties, tiledReservedNameProperty, "string", reserved);
    // A local copy, so the field pointers that tiledParameterProperties returns point into storage
    // that lives through the loop.
    MissionParameters parameters = e.m.parameters;
    for (const TiledParameterProperty& p : tiledParameterProperties(parameters))
        addInt(&properties, p.name, *p.field);
    addProperty(&properties, tiledBriefingProperty, "string", textProperty(e.m.texts.briefing));
    addProperty(&properties, tiledVictoryTextProperty, "string", textProperty(e.m.texts.victory));
    return true;
}

// A first pass checks every layer and finds the map size as the largest width and height, at least
// 1 x 1, ignoring layers with a zero side. Layers of 10 x 4 and 6 x 8 give a 10 x 8 map. Every
// layer then covers the whole map, with its own cells copied to the top left.
bool addTileLayers(Exporter& e) {
    int32_t width = 1, height = 1;
    for (int32_t l = 0; l < layerCount; l++) {
        const LayerHeader& h = e.m.layers[l].header;
        if (h.xSize < 0 || h.ySize < 0 || h.xSize > layerSide || h.ySize > layerSide)
            return fail(e, std::string(tiledTileLayerNames[l]) + " is " + std::to_string(h.xSize) + " x " +
                               std::to_string(h.ySize) + " cells, beyond the editor's 520 x 520");
        if (h.xSize == 0 || h.ySize == 0) continue;
        width = h.xSize > width ? h.xSize : width;
        height = h.ySize > height ? h.ySize : height;
    }
    e.out.map.width = width;
    e.out.map.height = height;
    for (int32_t l = 0; l < layerCount; l++) {
        const Layer& source = e.m.layers[l];
        const LayerHeader& h = source.header;
        TiledLayer& layer = newLayer(e, e.out.map.layers, TiledLayerKind::tiles, tiledTileLayerNames[l]);
        layer.visible = l < 2; // the editor shows layers 1 and 2 only
        layer.width = width;
        layer.height = height;
        // The parallax factor is the reciprocal of the divisor, so divisor 2 gives 0.5; a zero
        // divisor gives 0 instead of dividing by zero.
        layer.parallaxX = h.xDivisor == 0 ? 0 : 1.0 / h.xDivisor;
        layer.parallaxY = h.yDivisor == 0 ? 0 : 1.0 / h.yDivisor;
        for (const LayerHeaderField& f : layerHeaderFields) addInt(&layer.properties, f.name, f.value(h));
        // Cells outside the layer's own size stay 0.
        layer.cells.assign(size_t(width) * size_t(height), 0);
        if (h.xSize > 0 && h.ySize > 0)
            for (int32_t y = 0; y < h.ySize; y++)
                for (int32_t x = 0; x < h.xSize; x++)
                    layer.cells[size_t(y) * size_t(width) + size_t(x)] =
                        source.cells[size_t(y) * size_t(h.xSize) + size_t(x)];
    }
    return true;
}

// An actor's global tile id: the actors tileset's first gid plus the tile for its type and
// direction index.
uint32_t actorGid(ActorType type, int32_t directionIndex) {
    return tiledActorsFirstGid + uint32_t(tiledActorTile(type, directionIndex));
}

bool addActorLayers(Exporter& e) {
    // Taken from the actors tileset, so makeActorsTileset must run before this.
    const double side = e.out.actors.tileWidth;
    // The random locations under the exact actors, as qarn-mission render draws them.
    TiledLayer& random = newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledRandomLocationLayer);
    int32_t number = 0;
    // In the groups of the mission file, so that the import fills the slots in the order a load does.
    for (ActorType type : randomLocationGroupTypes)
        for (const RandomLocation& r : e.m.randomLocations) {
            // A location at (0, 0) is an empty slot and is skipped; number counts only the
            // exported ones, so the numbers in messages skip empty slots.
            if (r.type != type || (r.x == 0 && r.y == 0)) continue;
            TiledObject& o = newObject(e, random);
            o.gid = actorGid(type, 0); // the random actor editor shows every location facing 0
            o.width = o.height = side;
            if (!placeAt(e, "random location " + std::to_string(++number), r.x, r.y, &o)) return false;
        }
    TiledLayer& exact = newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledExactActorLayer);
    number = 0;
    for (const ExactActor& a : e.m.exactActors) {
        if (!exactActorInUse(a)) continue;
        const std::string record = "exact actor " + std::to_string(++number);
        // The range matches the 64 types that makeActorsTileset makes tiles for, so the gid always
        // points at an existing tile.
        if (a.type < 0 || a.type >= 64)
            return fail(e, record + " has the type " + std::to_string(a.type) +
                               ", outside the actor table (qarn-mission check tells)");
        const int32_t d = actorDirectionIndex(a.direction);
        TiledObject& o = newObject(e, exact);
        o.gid = actorGid(a.type, d);
        o.width = o.height = side;
        if (!placeAt(e, record, a.x, a.y, &o)) return false;
        // The tile carries its direction index's angle; an angle between eighths is the object's own.
        if (a.direction != d * 128) addInt(&o.properties, tiledActorDirectionProperty, a.direction);
    }
    return true;
}

// The stairs' start is the object's position. An end of (0, 0) means no end yet and gives a point.
// An end with exactly one zero coordinate is refused. Any other end gives a polyline whose second
// point is the offset from the start: start (2, 3) and end (5, 1) give points (0, 0) and (3, -2)
// cells in pixels.
bool addStairs(Exporter& e) {
    TiledLayer& layer = newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledStairsLayer, "#00ffff");
    int32_t number = 0;
    for (const StairsRecord& s : e.m.stairs) {
        if (!stairsInUse(s)) continue;
        const std::string record = "stairs " + std::to_string(++number);
        TiledObject& o = newObject(e, layer);
        if (!placeAt(e, record, s.startX, s.startY, &o)) return false;
        if (s.endX == 0 && s.endY == 0) {
            o.shape = TiledObjectShape::point; // incomplete: no end yet
        } else if (s.endX == 0 || s.endY == 0) {
            return fail(e, record + " ends at " + cellText(s.endX, s.endY) +
                               ", which is neither a cell nor no end (qarn-mission check tells)");
        } else {
            // Both the end cell and its offset from the start must fit, since the polyline stores
            // the offset.
            if (!cellFits(s.endX, s.endY) || !cellFits(s.endX - s.startX, s.endY - s.startY))
                return fail(e, record + " ends at " + cellText(s.endX, s.endY) +
                                   ", farther out than Tiled writes a position exactly");
            o.shape = TiledObjectShape::polyline;
            o.points = {
                {0, 0},
                {double(s.endX - s.startX) * tiledCellPixels, double(s.endY - s.startY) * tiledCellPixels}};
        }
        // Fields that the object's position or shape already carry are left out of the properties.
        for (const IntegerField<StairsRecord>& field : stairsFields)
            if (!tiledStairsGeometry(field.member)) addInt(&o.properties, field.name, s.*field.member);
    }
    return true;
}

bool addClosets(Exporter& e) {
    TiledLayer& layer = newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledClosetLayer, "#ffff00");
    int32_t number = 0;
    for (const NetworkCloset& c : e.m.closets) {
        if (!closetInUse(c)) continue;
        // The name is read up to closetNameBytes - 1 bytes, so its last byte is never part of the
        // text.
        const std::string name(c.name, strnlen(c.name, size_t(closetNameBytes - 1)));
        TiledObject& o = newObject(e, layer);
        o.shape = TiledObjectShape::point;
        if (!placeAt(e, "network closet " + std::to_string(++number), c.x, c.y, &o)) return false;
        addProperty(&o.properties, closetNameField.name, "string", tiledTextOfBytes(name));
        for (const IntegerField<NetworkCloset>& field : closetFields)
            if (!tiledClosetGeometry(field.member)) addInt(&o.properties, field.name, c.*field.member);
        for (int32_t k = 0; k < closetEquipmentSlots; k++)
            addInt(&o.properties, tiledEquipmentProperty(k), c.equipment[k]);
    }
    return true;
}

// One object layer per lift inside a group. The lift's own fields go on its layer, and each floor
// becomes a point object carrying its floor number.
bool addLifts(Exporter& e) {
    TiledLayer& group = newLayer(e, e.out.map.layers, TiledLayerKind::group, tiledLiftGroup);
    int32_t number = 0;
    for (const Lift& l : e.m.lifts) {
        if (!liftInUse(l)) continue;
        const std::string record = "lift " + std::to_string(++number);
        TiledLayer& layer = newLayer(e, group.layers, TiledLayerKind::objects, record, "#ff80ff");
        for (const IntegerField<Lift>& field : liftFields)
            if (!tiledLiftGeometry(field.member)) addInt(&layer.properties, field.name, l.*field.member);
        // At most liftFloorSlots floors are exported, since only that many positions exist. A
        // negative count fails, although the lift's layer and properties have already been added.
        const int32_t floors = l.floorCount > liftFloorSlots ? liftFloorSlots : l.floorCount;
        if (floors < 0) return fail(e, record + " has " + std::to_string(l.floorCount) + " floors");
        for (int32_t k = 0; k < floors; k++) {
            TiledObject& o = newObject(e, layer);
            o.shape = TiledObjectShape::point;
            // Added in 64 bits so that a large firstFloor cannot overflow: firstFloor 3 with two
            // floors gives "3" and "4".
            const std::string floor = std::to_string(int64_t(l.firstFloor) + k);
            if (!placeAt(e, record + ", floor " + floor, l.floorPositions[k].x, l.floorPositions[k].y, &o))
                return false;
            addProperty(&o.properties, tiledLiftFloorProperty, "int", floor);
        }
    }
    return true;
}

bool addStartAndServerRoom(Exporter& e) {
    const MissionParameters& p = e.m.parameters;
    TiledLayer& start = newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledStartLayer, "#00ff00");
    TiledObject& qarn = newObject(e, start);
    qarn.shape = TiledObjectShape::point;
    if (!placeAt(e, "the player's start", p.startX, p.startY, &qarn)) return false;
    addInt(&qarn.properties, tiledStartDirectionProperty(), p.startDirection);
    TiledLayer& room =
        newLayer(e, e.out.map.layers, TiledLayerKind::objects, tiledServerRoomLayer, "#ff0000");
    TiledObject& rectangle = newObject(e, room);
    // Checked first, since crossed corners would give a negative width or height.
    if (p.serverRoomRight < p.serverRoomLeft || p.serverRoomBottom < p.serverRoomTop)
        return fail(e, "the server room's corners " + cellText(p.serverRoomLeft, p.serverRoomTop) + " and " +
                           cellText(p.serverRoomRight, p.serverRoomBottom) +
                           " are crossed: a rectangle cannot show them (qarn-mission check tells)");
    // The corners are inclusive, so both the outer edge (right + 1, bottom + 1) and the size must
    // fit as well as the top-left corner.
    if (!placeAt(e, "the server room", p.serverRoomLeft, p.serverRoomTop, &rectangle) ||
        !cellFits(p.serverRoomRight + 1, p.serverRoomBottom + 1) ||
        !cellFits(p.serverRoomRight - p.serverRoomLeft + 1, p.serverRoomBottom - p.serverRoomTop + 1))
        return fail(e, "the server room reaches farther out than Tiled writes a position exactly");
    // The corners are cells, both inside the room.
    rectangle.width = double(p.serverRoomRight - p.serverRoomLeft + 1) * tiledCellPixels;
    rectangle.height = double(p.serverRoomBottom - p.serverRoomTop + 1) * tiledCellPixels;
    return true;
}

// Blocks must be exactly one cell in pixels. Columns and tile count come from the sheet's pixel
// size by integer division. Block 0 gets no tile: only its nonzero quarters go on the tileset as
// prefixed properties. Blocks 1 to blockCount become tiles 0 to blockCount - 1 with all 16
// quarters written, so blockInfo, when present, must hold blockCount + 1 entries.
bool makeBlocksTileset(Exporter& e, const std::string& name, const BlockSheet& sheet, bool hasBlockInfo) {
    TiledTileset& t = e.out.blocks;
    if (sheet.blockWidth != uint32_t(tiledCellPixels) || sheet.blockHeight != uint32_t(tiledCellPixels))
        return fail(e, "the block set's blocks are " + std::to_string(sheet.blockWidth) + " x " +
                           std::to_string(sheet.blockHeight) +
                           " pixels; a mission's map in Tiled has tiles of 16 x 16");
    t.name = name + "-blocks";
    t.tileWidth = t.tileHeight = tiledCellPixels;
    t.columns = int32_t(sheet.width) / tiledCellPixels;
    t.tileCount = t.columns * (int32_t(sheet.height) / tiledCellPixels);
    t.image = {tiledBlocksImageFile(name), int32_t(sheet.width), int32_t(sheet.height)};
    addInt(&t.properties, tiledBlockCountProperty, e.m.blockCount);
    addProperty(&t.properties, tiledBlockInfoFileProperty, "bool", hasBlockInfo ? "true" : "false");
    // With no block info, every block reads as this all-zero entry.
    const BlockInfo none = {};
    const BlockInfo& zero = e.m.blockInfo ? e.m.blockInfo[0] : none;
    for (int32_t q = 0; q < 16; q++)
        if (zero.quarter[q])
            addProperty(&t.properties, tiledBlockZeroPrefix + tiledQuarterProperty(q), "string",
                        blockFlagsText(zero.quarter[q]));
    for (int32_t n = 1; n <= e.m.blockCount; n++) {
        TiledTile tile;
        tile.id = n - 1;
        const BlockInfo& info = e.m.blockInfo ? e.m.blockInfo[n] : none;
        for (int32_t q = 0; q < 16; q++)
            addProperty(&tile.properties, tiledQuarterProperty(q), "string", blockFlagsText(info.quarter[q]));
        t.tiles.push_back(std::move(tile));
    }
    return true;
}

// One tile for each of the 64 types and each direction, holding the type's name as its class and
// the type and direction angle (index × 128) as properties.
void makeActorsTileset(Exporter& e, const std::string& name, const ActorSheet& sheet) {
    TiledTileset& t = e.out.actors;
    t.name = name + "-actors";
    t.tileWidth = t.tileHeight = sheet.tileSide;
    t.columns = tiledActorDirections;
    t.tileCount = tiledActorTiles;
    // An object's position is its cell's top-left corner; the picture's hot spot, at the tile's centre,
    // lands on the cell's centre, where the editor draws it.
    t.objectAlignment = "topleft";
    // Integer halves, so with 16-pixel cells and 48-pixel tiles the offset is 8 - 24 = -16, which
    // centres the tile over the cell.
    t.offsetX = t.offsetY = tiledCellPixels / 2 - sheet.tileSide / 2;
    t.image = {tiledActorsImageFile(name), int32_t(sheet.width), int32_t(sheet.height)};
    for (int32_t type = 0; type < 64; type++)
        for (int32_t d = 0; d < tiledActorDirections; d++) {
            TiledTile tile;
            tile.id = tiledActorTile(type, d);
            tile.type = actorTypeName(type);
            addInt(&tile.properties, tiledActorTypeProperty, type);
            addInt(&tile.properties, tiledActorDirectionProperty, d * 128);
            t.tiles.push_back(std::move(tile));
        }
}

} // namespace

// The map's tileset references use these names, and the tilesets' images use the image names, so
// the written files must be named the same way.
std::string tiledBlocksTilesetFile(const std::string& name) {
    return name + "-blocks.tsx";
}
std::string tiledBlocksImageFile(const std::string& name) {
    return name + "-blocks.png";
}
std::string tiledActorsTilesetFile(const std::string& name) {
    return name + "-actors.tsx";
}
std::string tiledActorsImageFile(const std::string& name) {
    return name + "-actors.png";
}

bool tiledMapOfMission(const Mission& m, bool hasBlockInfo, const std::string& name, const BlockSheet& blocks,
                       const ActorSheet& actors, const std::string& colourZero, TiledMissionMap* out,
                       std::string* error) {
    *out = TiledMissionMap();
    Exporter e = {m, *out, {}};
    TiledMap& map = out->map;
    map.backgroundColour = colourZero;
    makeActorsTileset(e, name, actors);
    // The order of the chain also sets the order and ids of the layers: tile layers, random
    // locations, exact actors, stairs, closets, the lifts group, start and server room.
    const bool built = makeBlocksTileset(e, name, blocks, hasBlockInfo) && addMapProperties(e) &&
                       addTileLayers(e) && addActorLayers(e) && addStairs(e) && addClosets(e) &&
                       addLifts(e) && addStartAndServerRoom(e);
    if (!built) {
        *error = e.error;
        return false;
    }
    // The map refers to both tilesets by file, with fixed first gids that actorGid relies on for
    // the actors.
    TiledTileset blockReference, actorReference;
    blockReference.firstGid = tiledBlocksFirstGid;
    blockReference.source = tiledBlocksTilesetFile(name);
    actorReference.firstGid = tiledActorsFirstGid;
    actorReference.source = tiledActorsTilesetFile(name);
    map.tilesets = {blockReference, actorReference};
    // The counters are one past the last id used, which is what Tiled expects for the next layer
    // or object.
    map.nextLayerId = e.nextLayerId;
    map.nextObjectId = e.nextObjectId;
    return true;
}
