#include "tools/mission_tool/tiled_file_limits.h"

#include "mission/mission_file.h"
#include "platform/resource_file.h"
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/tiled_actor_sheet.h"
#include "tools/mission_tool/tiled_export.h"
#include "tools/mission_tool/tiled_json.h"
#include "tools/mission_tool/tiled_map.h"
#include "tools/mission_tool/tiled_mission_layout.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/mission_tool/tool_mission.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many of each thing a widest mission holds: layers of width x height cells, records per list
// (lifts of ten floors each) and blocks.
struct Counts {
    int32_t width = 1, height = 1;
    int32_t exact = 1, random = 1, stairs = 1, closets = 1, lifts = 1, blocks = 1;
};

// The characters names and texts are filled with. TMX writes a quotation mark in an attribute as six
// bytes and an ampersand in an element's text (a text of several lines) as five; JSON writes a byte
// below 32, shown as a control picture, as three.
struct Fill {
    char name, text;
};
constexpr Fill tmxFill = {'"', '&'}, jsonFill = {1, 1};

// The scroll divisor whose parallax factor (1 / divisor) takes the most characters.
int8_t widestDivisor() {
    int8_t widest = 1;
    for (int32_t d = INT8_MIN; d <= INT8_MAX; d++)
        if (d != 0 && tiledNumber(1.0 / d).size() > tiledNumber(1.0 / widest).size()) widest = int8_t(d);
    return widest;
}

void fillWidest(Mission& m, const Counts& c, Fill fill) {
    constexpr int32_t widest = INT32_MIN, far = -tiledCellLimit;
    std::memset(m.mapHeaderNames.blockFileName, fill.name, nameBytes);
    std::memset(m.mapHeaderNames.reservedName, fill.name, nameBytes);
    const int8_t divisor = widestDivisor();
    for (Layer& layer : m.layers) {
        layer.header = {c.width, c.height, divisor, divisor, UINT8_MAX, UINT8_MAX};
        for (int32_t i = 0; i < c.width * c.height; i++) layer.cells[i] = UINT16_MAX;
    }
    std::free(m.blockInfo);
    m.blockInfo = static_cast<BlockInfo*>(std::malloc(size_t(c.blocks + 1) * sizeof(BlockInfo)));
    if (m.blockInfo) std::memset(m.blockInfo, UINT8_MAX, size_t(c.blocks + 1) * sizeof(BlockInfo));
    m.blockCount = c.blocks;
    int32_t* values = &m.parameters.startX;
    for (size_t i = 0; i < sizeof m.parameters / sizeof(int32_t); i++) values[i] = widest;
    MissionParameters& p = m.parameters;
    p.startX = p.startY = far;
    // The room from the farthest cell, as wide as Tiled writes exactly.
    p.serverRoomLeft = p.serverRoomTop = far;
    p.serverRoomRight = p.serverRoomBottom = -1;
    for (char* text : {m.texts.briefing, m.texts.victory})
        for (int32_t line = 0; line < tiledTextLines; line++) {
            std::memset(text + line * lineSlotBytes, fill.text, lineSlotBytes - 1);
            text[line * lineSlotBytes + lineSlotBytes - 1] = 0;
        }
    // An actor's direction between two eighths is a property of its own.
    for (int32_t i = 0; i < c.exact; i++) m.exactActors[i] = {far, far, 63, widest};
    for (int32_t slot = 0; slot < c.random; slot++)
        storeRandomLocation(m, slot, {far, far, randomLocationGroupTypes[slot % randomLocationGroupCount]});
    // Stairs from far out to the farthest end Tiled writes exactly relative to their start.
    for (int32_t i = 0; i < c.stairs; i++) m.stairs[i] = {far + 1, far + 1, widest, 1, 1, widest};
    for (int32_t i = 0; i < c.closets; i++) {
        NetworkCloset& closet = m.closets[i];
        closet.x = closet.y = far;
        closet.animated = widest;
        std::memset(closet.name, fill.name, closetNameBytes - 1);
        closet.name[closetNameBytes - 1] = 0;
        for (int32_t& e : closet.equipment) e = widest;
    }
    for (int32_t i = 0; i < c.lifts; i++) {
        Lift& l = m.lifts[i];
        l = {liftFloorSlots, widest, widest, widest, widest, {}};
        for (LiftFloorPosition& position : l.floorPositions) position = {far, far};
    }
}

struct FileSizes {
    uint64_t tmxMap, jsonMap, blocksTileset, actorsTileset;
    uint64_t mapModel, blocksModel, actorsModel;
    uint64_t text, tmxMarkup, jsonToken;
};

uint64_t longestOf(const TiledProperties& properties) {
    uint64_t longest = 0;
    for (const TiledProperty& p : properties)
        longest =
            std::max({longest, uint64_t(p.name.size()), uint64_t(p.type.size()), uint64_t(p.value.size())});
    return longest;
}

uint64_t longestOf(const TiledTileset& t) {
    uint64_t longest =
        std::max({uint64_t(t.source.size()), uint64_t(t.name.size()), uint64_t(t.objectAlignment.size()),
                  uint64_t(t.image.source.size()), longestOf(t.properties)});
    for (const TiledTile& tile : t.tiles)
        longest = std::max({longest, uint64_t(tile.type.size()), uint64_t(tile.image.source.size()),
                            longestOf(tile.properties)});
    return longest;
}

uint64_t longestOf(const std::vector<TiledLayer>& layers) {
    uint64_t longest = 0;
    for (const TiledLayer& layer : layers) {
        longest = std::max({longest, uint64_t(layer.name.size()), uint64_t(layer.colour.size()),
                            longestOf(layer.properties), longestOf(layer.layers)});
        for (const TiledObject& o : layer.objects)
            longest = std::max({longest, uint64_t(o.name.size()), uint64_t(o.type.size()),
                                uint64_t(o.templateFile.size()), longestOf(o.properties)});
    }
    return longest;
}

// The longest name, value or text of any record.
uint64_t longestText(const TiledMissionMap& out) {
    const TiledMap& map = out.map;
    uint64_t longest = std::max({uint64_t(map.orientation.size()), uint64_t(map.renderOrder.size()),
                                 uint64_t(map.backgroundColour.size()), longestOf(map.properties),
                                 longestOf(map.layers), longestOf(out.blocks), longestOf(out.actors)});
    for (const TiledTileset& t : map.tilesets) longest = std::max(longest, longestOf(t));
    return longest;
}

// The sizes of the files an export of the widest mission of these counts writes.
bool exportSizes(const Counts& c, Fill fill, FileSizes* sizes) {
    Mission* m = newToolMission();
    if (!m) return false;
    fillWidest(*m, c, fill);
    // The pictures' sizes at their widest: the sheet of 65535 blocks, and actor tiles around a frame of
    // the sprite format's largest size with its hot spot at its far corner.
    BlockSheet blocks;
    blocks.width = sheetColumns * uint32_t(tiledCellPixels);
    blocks.height = (blockSetCapacity + sheetColumns - 1) / sheetColumns * uint32_t(tiledCellPixels);
    blocks.blockCount = blockSetCapacity;
    ActorSheet actors;
    actors.tileSide = (2 * (UINT16_MAX + 32768) + 15) / 16 * 16;
    actors.width = uint32_t(actors.tileSide * tiledActorDirections);
    actors.height = uint32_t(actors.tileSide * 64);
    TiledMissionMap out;
    std::string error;
    const bool built = tiledMapOfMission(*m, false, "WIDEST", blocks, actors, "#ffffff", &out, &error);
    freeToolMission(m);
    if (!built) return false;
    const std::string tmx = writeTmxMap(out.map), json = writeJsonMap(out.map);
    const std::string blocksTsx = writeTsxTileset(out.blocks), actorsTsx = writeTsxTileset(out.actors);
    *sizes = {tmx.size(),
              json.size(),
              blocksTsx.size(),
              actorsTsx.size(),
              tiledModelBytes(out.map),
              tiledModelBytes(out.blocks),
              tiledModelBytes(out.actors),
              longestText(out),
              std::max({longestTmxMarkup(tmx), longestTmxMarkup(blocksTsx), longestTmxMarkup(actorsTsx)}),
              longestJsonToken(json)};
    return true;
}

uint64_t digits(uint64_t n) {
    return std::to_string(n).size();
}

// The sizes at full counts, from a mission of one of everything: each further record, block, row and
// column adds what one more added to the small one, and as many digits more as the largest object,
// layer or tile number has (the small mission's numbers are short).
bool largestWith(Fill fill, FileSizes* largest) {
    const Counts one;
    FileSizes base;
    if (!exportSizes(one, fill, &base)) return false;
    const uint64_t objects = uint64_t(exactActorCapacity) + randomLocationCapacity + stairsCapacity +
                             closetCapacity + uint64_t(liftCapacity) * (liftFloorSlots + 1);
    const uint64_t numberDigits = digits(objects + layerCount + 16), tileDigits = digits(blockSetCapacity);
    struct Growth {
        int32_t Counts::*count;
        uint64_t full;  // the count at full size
        uint64_t per;   // further numbers each one adds (object ids, or a lift's layer and floors)
        bool tilesOnly; // a block: only the tileset grows
    } growths[] = {{&Counts::exact, exactActorCapacity, 1, false},
                   {&Counts::random, randomLocationCapacity, 1, false},
                   {&Counts::stairs, stairsCapacity, 1, false},
                   {&Counts::closets, closetCapacity, 1, false},
                   {&Counts::lifts, liftCapacity, liftFloorSlots + 1, false},
                   {&Counts::blocks, blockSetCapacity, 1, true}};
    *largest = base;
    for (const Growth& g : growths) {
        Counts two = one;
        two.*g.count = 2;
        FileSizes more;
        if (!exportSizes(two, fill, &more)) return false;
        const uint64_t further = g.full - 1;
        const uint64_t slack = g.per * (g.tilesOnly ? tileDigits : numberDigits);
        largest->tmxMap += further * (more.tmxMap - base.tmxMap + (g.tilesOnly ? 0 : slack));
        largest->jsonMap += further * (more.jsonMap - base.jsonMap + (g.tilesOnly ? 0 : slack));
        largest->blocksTileset +=
            further * (more.blocksTileset - base.blocksTileset + (g.tilesOnly ? slack : 0));
        largest->mapModel += further * (more.mapModel - base.mapModel);
        largest->blocksModel += further * (more.blocksModel - base.blocksModel);
    }
    // The layers: a further column adds a cell to every row, a further row a cell and a row's end.
    Counts wider = one, taller = one;
    wider.width = taller.height = 2;
    FileSizes column, row;
    if (!exportSizes(wider, fill, &column) || !exportSizes(taller, fill, &row)) return false;
    const uint64_t cells = uint64_t(layerSide) * layerSide - 1, rows = layerSide - 1;
    const uint64_t sizeDigits = 2 * (layerCount + 1) * (digits(layerSide) - 1); // layer and map sizes
    largest->tmxMap += cells * (column.tmxMap - base.tmxMap) +
                       rows * (row.tmxMap - base.tmxMap - (column.tmxMap - base.tmxMap)) + sizeDigits;
    largest->jsonMap += cells * (column.jsonMap - base.jsonMap) +
                        rows * (row.jsonMap - base.jsonMap - (column.jsonMap - base.jsonMap)) + sizeDigits;
    return true;
}

} // namespace

TiledExportSizes largestTiledExport() {
    TiledExportSizes largest;
    FileSizes tmx, json;
    if (largestWith(tmxFill, &tmx) && largestWith(jsonFill, &json)) {
        largest.tmxMap = std::max(tmx.tmxMap, json.tmxMap);
        largest.jsonMap = std::max(tmx.jsonMap, json.jsonMap);
        largest.tileset =
            std::max({tmx.blocksTileset, tmx.actorsTileset, json.blocksTileset, json.actorsTileset});
        largest.model = std::max(tmx.mapModel, json.mapModel) + std::max(tmx.blocksModel, json.blocksModel) +
                        std::max(tmx.actorsModel, json.actorsModel);
        largest.text = std::max(tmx.text, json.text);
        largest.tmxMarkup = std::max(tmx.tmxMarkup, json.tmxMarkup);
        largest.jsonToken = std::max(tmx.jsonToken, json.jsonToken);
    }
    return largest;
}

namespace {

const TiledExportSizes& largestOnce() {
    static const TiledExportSizes largest = largestTiledExport();
    return largest;
}

} // namespace

uint64_t tiledMapFileLimit() {
    return 2 * std::max(largestOnce().tmxMap, largestOnce().jsonMap);
}

uint64_t tiledTilesetFileLimit() {
    return 2 * largestOnce().tileset;
}

uint64_t tiledHeldLimit() {
    return largestOnce().model + largestOnce().model / 8;
}

uint64_t tiledTextLimit() {
    return 2 * largestOnce().text;
}

uint64_t tiledTmxMarkupLimit() {
    return 2 * largestOnce().tmxMarkup;
}

uint64_t tiledJsonTokenLimit() {
    const uint64_t cellBytes = uint64_t(tiledLayerCellLimit) * sizeof(uint32_t);
    return std::max(2 * largestOnce().jsonToken, (cellBytes + 2) / 3 * 4);
}

std::FILE* openTiledFileWithinLimit(const std::string& path, bool tileset, std::string* error) {
    const uint64_t limit = tileset ? tiledTilesetFileLimit() : tiledMapFileLimit();
    const int descriptor = openPlainFile(path.c_str());
    struct stat info;
    const bool tooLarge =
        descriptor >= 0 && ::fstat(descriptor, &info) == 0 && uint64_t(info.st_size) > limit;
    std::FILE* file = descriptor >= 0 && !tooLarge ? ::fdopen(descriptor, "rb") : nullptr;
    if (file) return file;
    if (descriptor >= 0) ::close(descriptor);
    // The map's own path begins the command's message already.
    const std::string named = tileset ? path : "it";
    *error = tooLarge ? named + " is larger than " + std::to_string(limit) + " bytes, twice the largest " +
                            (tileset ? "tileset" : "map") + " export-tiled writes: it is not read"
                      : "cannot read " + path;
    return nullptr;
}
