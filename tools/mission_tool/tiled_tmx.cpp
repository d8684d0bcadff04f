/*
 * Reads Tiled's TMX maps and TSX tileset files into the TiledMap and TiledTileset model, and
 * writes that model back as XML. Reading streams the file through expat in 64 KiB chunks. Each
 * chunk first passes a markup scanner that bounds how long any tag, comment or declaration may
 * run. Expat then calls onStart, onEnd and onText, which keep a stack of open element kinds and
 * hand each element to a start/end pair for maps, tilesets, tiles, layers, data, objects and
 * properties. Records are built in place in the model as they open, every record and list growth
 * is charged to a shared TiledHeld budget, and the first problem is kept and stops the parser.
 * Writing builds a pugixml document from the model and returns its text.
 */
#include "tools/mission_tool/tiled_tmx.h"

#include "tools/mission_tool/tiled_file_limits.h"
#include "tools/mission_tool/tiled_held.h"
#include "tools/mission_tool/tiled_layer_data.h"
#include "tools/mission_tool/tiled_layer_reader.h"
#include "tools/mission_tool/tiled_map.h"

#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace {

// ---- Reading ---------------------------------------------------------------------------------

// The reader takes the file as expat reports it, chunk by chunk, and builds the model as the elements
// come: nothing of the file is kept beyond the element being read, so memory follows the model, and the
// model is held to what the largest export holds (tiled_held.h).

// An element's attributes as expat gives them: name, value, ..., null.
struct TmxAttributes {
    // Expat's null-terminated array that alternates attribute names and values, so a walk steps
    // two entries at a time.
    const XML_Char** list;
    // A linear scan that returns the value of the first attribute with this name, or null when the
    // element has none.
    const char* find(const char* name) const {
        for (const XML_Char** a = list; *a; a += 2)
            if (std::strcmp(a[0], name) == 0) return a[1];
        return nullptr;
    }
    // An absent attribute and an empty one both read as "" here, so callers that must tell them
    // apart use find.
    std::string text(const char* name) const {
        const char* value = find(name);
        return value ? value : "";
    }
};

// The first problem met, with the element it lies in, and what the model holds so far.
struct TmxReader {
    // Only the first failure is kept: a stopped parser can still deliver callbacks, and later fail
    // calls must not overwrite the cause.
    std::string error;
    // Summed over every tile layer of the file and handed to readTiledLayer, so the cell count is
    // bounded across layers, not per layer.
    int64_t cells = 0; // of every tile layer read so far
    // The budget that every record and list growth of one read is charged to; it belongs to the
    // caller.
    TiledHeld* held = nullptr;
};

// Always returns false, so callers can write "return ok || fail(...)". The place prefixes the
// problem, as in "map: the map is infinite: ours have a fixed size"; an empty place gives the
// problem alone.
bool fail(TmxReader& r, const std::string& where, const std::string& problem) {
    if (r.error.empty()) r.error = where.empty() ? problem : where + ": " + problem;
    return false;
}

// Counts what a record taken holds beyond its place in its list.
bool hold(TmxReader& r, const std::string& where, uint64_t bytes) {
    // Callers pass the heap bytes a record holds beyond sizeof the record, because holdRoom has
    // already charged the record's own slot in its list.
    return holdBytes(*r.held, bytes) || fail(r, where, tiledHeldProblem(*r.held));
}

// Makes room in a list for one more record.
template <typename T> bool holdRoom(TmxReader& r, const std::string& where, std::vector<T>& list) {
    // Called before each push_back or emplace_back, so the growth of a list is charged before it
    // happens.
    return holdRoomFor(*r.held, list) || fail(r, where, tiledHeldProblem(*r.held));
}

// The attributes as the layer reader (tiled_layer_reader.h) takes them; the reader's own look-ups below
// go through the same.
bool tmxInteger(const void* item, const char* name, int64_t low, int64_t high, int64_t* out,
                std::string* written) {
    // An absent attribute returns true and leaves *out alone, so the caller's prior value stands.
    // The text is quoted into written before it is checked, so the message can show it. Empty
    // text, trailing characters ("12px" stops at 'p'), overflow seen through errno, and values
    // outside low..high are refused.
    const char* text = static_cast<const TmxAttributes*>(item)->find(name);
    if (!text) return true;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    *written = inQuotes(text);
    if (!*text || *end || errno || value < low || value > high) return false;
    *out = value;
    return true;
}

// Like tmxInteger but without a range. Overflow is caught as non-finite instead of through errno:
// "1e400" gives infinity and is refused, as is "nan".
bool tmxNumber(const void* item, const char* name, double* out, std::string* written) {
    const char* text = static_cast<const TmxAttributes*>(item)->find(name);
    if (!text) return true;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    *written = inQuotes(text);
    if (!*text || *end || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// Any text other than exactly "0" reads as true; the fallback applies only when the attribute is
// absent.
bool tmxFlag(const void* item, const char* name, bool fallback) {
    const char* text = static_cast<const TmxAttributes*>(item)->find(name);
    return text ? std::strcmp(text, "0") != 0 : fallback;
}

std::string tmxText(const void* item, const char* name) {
    return static_cast<const TmxAttributes*>(item)->text(name);
}

// Bundles the node with the four callbacks above, so readTiledLayer reads attributes without
// knowing expat. The result points at node, so it must not outlive it.
TiledAttributes adapted(const TmxAttributes& node) {
    return {&node, tmxInteger, tmxNumber, tmxFlag, tmxText};
}

// The value starts as *out, so an absent attribute writes back what was there. Every caller's
// range lies within int32_t, so the narrowing keeps the value. A message reads like: width "x" is
// not a whole number in 0..2147483647.
bool intAttribute(TmxReader& r, const TmxAttributes& node, const char* name, const std::string& where,
                  int64_t low, int64_t high, int32_t* out) {
    int64_t value = *out;
    std::string written;
    if (!tmxInteger(&node, name, low, high, &value, &written))
        return fail(r, where,
                    std::string(name) + " " + written + " is not a whole number in " + std::to_string(low) +
                        ".." + std::to_string(high));
    *out = int32_t(value);
    return true;
}

// A gid must fit 32 unsigned bits. strtoull accepts a leading minus and negates the result, so a
// minus as the first character is refused up front. Anything above 0xFFFFFFFF, and any overflow
// that sets errno, fails too.
bool gidAttribute(TmxReader& r, const TmxAttributes& node, const char* name, const std::string& where,
                  uint32_t* out) {
    const char* text = node.find(name);
    if (!text) return true;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *text == '-' || *end || errno || value > 0xFFFFFFFFull)
        return fail(r, where, std::string(name) + " \"" + text + "\" is not a global tile id");
    *out = uint32_t(value);
    return true;
}

// An absent attribute leaves *out unchanged, as in tmxNumber; the message shows the written text,
// as in: x "abc" is not a number.
bool numberAttribute(TmxReader& r, const TmxAttributes& node, const char* name, const std::string& where,
                     double* out) {
    std::string written;
    return tmxNumber(&node, name, out, &written) ||
           fail(r, where, std::string(name) + " " + written + " is not a number");
}

bool boolAttribute(const TmxAttributes& node, const char* name, bool fallback) {
    return tmxFlag(&node, name, fallback);
}

// The source is taken as written and may be empty. Width and height must be non-negative whole
// numbers when present.
bool readImage(TmxReader& r, const TmxAttributes& element, const std::string& where, TiledImage* image) {
    image->source = element.text("source");
    return intAttribute(r, element, "width", where + ", image", 0, INT32_MAX, &image->width) &&
           intAttribute(r, element, "height", where + ", image", 0, INT32_MAX, &image->height);
}

// The attributes of a tileset, and its name for the messages about it.
bool readTilesetAttributes(TmxReader& r, const TmxAttributes& node, TiledTileset* t, std::string* where) {
    // The place names the tileset by its name, or by its source when it has none, as in tileset
    // "blocks". It is set before any attribute is checked, so every message about this tileset
    // carries it.
    t->name = node.text("name");
    *where = "tileset " + inQuotes(t->name.empty() ? t->source : t->name);
    t->objectAlignment = node.text("objectalignment");
    return intAttribute(r, node, "tilewidth", *where, 0, INT32_MAX, &t->tileWidth) &&
           intAttribute(r, node, "tileheight", *where, 0, INT32_MAX, &t->tileHeight) &&
           intAttribute(r, node, "tilecount", *where, 0, INT32_MAX, &t->tileCount) &&
           intAttribute(r, node, "columns", *where, 0, INT32_MAX, &t->columns) &&
           hold(r, *where, tiledHeldBytes(*t) - sizeof *t);
}

// Pairs are split by whitespace and need no separator after y. "0,0 16,8" gives (0,0) and (16,8).
// "1,2,3,4" reads (1,2), then fails because the text left is ",3,4" and strtod cannot start on a
// comma.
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
        // The x value is checked for being finite here, after y is parsed, so both coordinates are
        // checked at once.
        if (end == at || !std::isfinite(p.x) || !std::isfinite(p.y))
            return fail(r, where, std::string("the points \"") + text + "\" are not x,y pairs");
        at = end;
        // Bounds a single object at 4096 points before it grows, whatever the budget.
        if (points->size() >= 4096) return fail(r, where, "more than 4096 points");
        points->push_back(p);
    }
    return true;
}

bool readObjectAttributes(TmxReader& r, const TmxAttributes& node, const std::string& layerWhere,
                          TiledObject* o, std::string* where) {
    // The id is read first, under the layer's place, because the object's own place is built from
    // it.
    if (!intAttribute(r, node, "id", layerWhere + ", an object", 0, INT32_MAX, &o->id)) return false;
    o->name = node.text("name");
    // The "class" attribute is taken only when "type" is absent.
    o->type = node.find("type") ? node.text("type") : node.text("class");
    *where = layerWhere + ", object " + std::to_string(o->id) +
             (o->name.empty() ? std::string() : " " + inQuotes(o->name));
    o->templateFile = node.text("template");
    o->visible = boolAttribute(node, "visible", true);
    // Each attribute that is absent keeps the value of the freshly added object. The chain stops
    // at the first failure, which fail has already recorded.
    return numberAttribute(r, node, "x", *where, &o->x) && numberAttribute(r, node, "y", *where, &o->y) &&
           numberAttribute(r, node, "width", *where, &o->width) &&
           numberAttribute(r, node, "height", *where, &o->height) &&
           numberAttribute(r, node, "rotation", *where, &o->rotation) &&
           gidAttribute(r, node, "gid", *where, &o->gid);
}

bool readLayerAttributes(TmxReader& r, const TmxAttributes& node, const char* element, TiledLayer* layer,
                         std::string* where) {
    const std::string name = element;
    // startLayer passes only the four layer element names, so anything other than these three is
    // "imagelayer".
    layer->kind = name == "layer"         ? TiledLayerKind::tiles
                  : name == "objectgroup" ? TiledLayerKind::objects
                  : name == "group"       ? TiledLayerKind::group
                                          : TiledLayerKind::image;
    std::string problem;
    // readTiledLayer fills the layer, sets its place, and adds its cells to r.cells. Its problem
    // already carries the place, so fail gets an empty one.
    if (!readTiledLayer(adapted(node), layer, &r.cells, where, &problem)) return fail(r, "", problem);
    // The cells are counted before they are decoded.
    return hold(r, *where, tiledHeldBytes(*layer) - sizeof *layer);
}

// Follows the markup of the text as it is fed, to know how long each tag, comment, declaration or
// processing instruction runs: expat holds one whole before it reports it.
struct MarkupScanner {
    // text is outside markup; opening covers the first characters, until they show a tag, comment,
    // CDATA section or processing instruction.
    enum class In : uint8_t { text, opening, tag, quoted, comment, instruction, cdata };
    In in = In::text;
    char quote = 0;
    // Nine characters are enough to recognise "<![CDATA[", the longest opening told apart.
    char start[9] = {}; // the markup's first characters, which say what it is
    char last[2] = {};  // the two characters before, for the ends of comments and sections
    // length counts the markup being scanned; longest is the most seen over the whole scan, which
    // longestTmxMarkup reports.
    uint64_t length = 0, longest = 0;
};

// Scans size bytes; false as soon as a piece of markup runs past limit.
bool scanMarkup(MarkupScanner& s, const char* bytes, size_t size, uint64_t limit) {
    using In = MarkupScanner::In;
    // State persists in s between calls, so markup split across two 64 KiB chunks is still counted
    // as one piece.
    for (size_t i = 0; i < size; i++) {
        const char c = bytes[i];
        // Bytes between markup cost nothing and are not counted, because expat hands text over as
        // it arrives.
        if (s.in == In::text) {
            if (c == '<') {
                s.in = In::opening;
                s.length = 1;
                s.start[0] = c;
            }
            continue;
        }
        s.length++;
        if (s.length > limit) return false;
        bool ends = false;
        switch (s.in) {
        case In::text:
            break;
        case In::opening:
            if (s.length <= sizeof s.start) s.start[s.length - 1] = c;
            // Traces: "<a>" becomes a tag at its second character and ends at '>'. "<!-- x -->"
            // stays in opening until "<!--" is complete, then becomes a comment. "<!DOCTYPE" turns
            // to tag at its fourth character, because "<!DO" is no prefix of "<![CDATA[".
            if (s.length == 2 && c == '?')
                s.in = In::instruction;
            else if (s.length == 2 && c != '!')
                s.in = c == '>' ? In::text : In::tag;
            else if (s.length == 4 && std::memcmp(s.start, "<!--", 4) == 0)
                s.in = In::comment;
            else if (s.length == 9 && std::memcmp(s.start, "<![CDATA[", 9) == 0)
                s.in = In::cdata;
            else if (s.length >= 4 && std::memcmp(s.start, "<![CDATA[", s.length) != 0)
                s.in = In::tag;
            // The character that made this a tag may itself open a quoted value, so it is checked
            // here as well as in the tag state.
            if (s.in == In::tag && (c == '"' || c == '\'')) {
                s.in = In::quoted;
                s.quote = c;
            }
            // An opening ends only once it has turned into a tag, or into text as "<>" does.
            ends = c == '>' && (s.in == In::tag || s.in == In::text);
            break;
        case In::tag:
            if (c == '"' || c == '\'') {
                s.in = In::quoted;
                s.quote = c;
            }
            ends = c == '>';
            break;
        case In::quoted:
            // Inside quotes a '>' does not end the tag; only the matching quote returns to the tag
            // state.
            if (c == s.quote) s.in = In::tag;
            break;
        case In::comment:
            ends = c == '>' && s.last[0] == '-' && s.last[1] == '-';
            break;
        case In::instruction:
            ends = c == '>' && s.last[1] == '?';
            break;
        case In::cdata:
            // Expat reports a section's characters as they come, as it does text.
            ends = c == '>' && s.last[0] == ']' && s.last[1] == ']';
            // The count restarts on every byte of a section. Its content is never charged against
            // the limit, and longest sees 0 for it.
            s.length = 0;
            break;
        }
        // Shifts in the current character, so the next byte can check the two that precede it, as
        // in "-->", "?>" and "]]>".
        s.last[0] = s.last[1];
        s.last[1] = c;
        if (ends) {
            s.longest = std::max(s.longest, s.length);
            s.in = In::text;
            // Cleared so the next markup's end test cannot match characters left over from this
            // one.
            s.last[0] = s.last[1] = 0;
        }
    }
    return true;
}

// What an open element is to the reader.
enum class TmxElement : uint8_t {
    // Elements the reader does not know, and any element opened inside an ignored one, stay
    // ignored, because startElement returns at once for this parent.
    ignored, // and all inside it
    map,
    tileset,
    tile,
    properties,
    property,
    image,
    layer,
    data,
    dataTile,
    object,
};

// Who owns the properties being read, with their names so far.
struct PropertyOwner {
    // The list that properties are appended to: the map's, a layer's, an object's, a tileset's or
    // a tile's.
    TiledProperties* list;
    std::string where;
    // The property names already read for this owner, so a name given twice is refused.
    TiledLookup<std::string> names;
};

struct TmxStream {
    XML_Parser parser = nullptr;
    // Only one of map and tilesetFile is set for a read, and it decides which root element onStart
    // accepts.
    TmxReader r;
    uint64_t textLimit = 0, markupLimit = 0;
    MarkupScanner scanner;
    // What is read: a map, or a tileset file.
    TiledMap* map = nullptr;
    TiledTileset* tilesetFile = nullptr;
    const char* rootName = nullptr;
    bool rootSeen = false;
    // One entry per open element, ignored ones included, so each onEnd pops the entry its onStart
    // pushed.
    std::vector<TmxElement> open;
    std::unordered_set<std::string> names; // every element and attribute name met, which expat keeps
    // The records being read:
    TiledTileset embedded; // a map's tileset with its tiles inside
    // Points at embedded for a tileset inside a map, or at tilesetFile for a tileset file.
    TiledTileset* tileset = nullptr;
    std::string tilesetWhere;
    bool tilesetReference = false; // a map's entry for an external tileset
    bool tilesetImage = false, tileImage = false;
    // The tile ids of the tileset being read; it is released at each tileset's start and end, so
    // ids need only be unique within one tileset.
    TiledLookup<int32_t> tileIds;
    std::string tileWhere;
    // The list a new layer is appended to is the back one: the map's own list, or the layers of
    // the innermost open group.
    std::vector<std::vector<TiledLayer>*> layerLists; // the map's, then each open group's
    std::vector<TiledLayer*> layers;                  // the open layers, outermost first
    std::vector<std::string> layerWheres;             // of each open layer
    // Marks that an open layer's <data> was met, so a second one is ignored and a tile layer
    // without one is refused.
    std::vector<bool> layerData;                      // of each open layer: its data is read
    std::string objectWhere, linePoints, polygonPoints;
    // Only the first element of each shape kind counts; endObject picks among the ones met.
    bool shapes[5] = {}; // point, ellipse, text, polyline, polygon, as met in the object
    bool dataInElements = false;
    // The next cell to fill when data comes as <tile> elements.
    size_t dataIndex = 0;
    // The encoded data collected across onText calls, decoded when </data> ends.
    std::string dataText;
    std::vector<PropertyOwner> owners;
    // The property being read, moved into its owner's list when its element ends.
    TiledProperty property;
    // Set when the property element has no value attribute, so onText appends the value as it
    // comes.
    bool propertyText = false; // the value comes as the element's text
};

// Bounds the distinct element and attribute names, which expat keeps for the whole parse.
constexpr int32_t tmxNameLimit = 4096;
constexpr size_t tmxChunkBytes = 1 << 16;

// Stops without a chance to resume, so XML_Parse returns an error and readTmxStream reports the
// kept r.error instead of expat's own message.
bool stop(TmxStream& s) {
    XML_StopParser(s.parser, XML_FALSE);
    return false;
}

// The innermost open layer. It stays where it is while open: its list grows only once it has ended.
TiledLayer& openLayer(TmxStream& s) {
    // The pointer into a layer list stays valid because no sibling is appended to that list until
    // this layer has ended.
    return *s.layers.back();
}

void beginOwner(TmxStream& s, TiledProperties* list, const std::string& where) {
    // Each beginOwner is matched by an endOwner when its element ends.
    s.owners.push_back({list, where, {}});
}

void endOwner(TmxStream& s) {
    // Returns the names lookup's charge to the budget before the owner is dropped.
    releaseLookup(*s.r.held, s.owners.back().names);
    s.owners.pop_back();
}

bool startProperty(TmxStream& s, const TmxAttributes& a) {
    PropertyOwner& owner = s.owners.back();
    s.property = TiledProperty();
    s.property.name = a.text("name");
    // Without a type the property is a string; writeProperties leaves the type out for strings,
    // which keeps the two in step.
    s.property.type = a.find("type") ? a.text("type") : "string";
    // A value with line breaks is written as the element's text, any other as an attribute.
    s.propertyText = !a.find("value");
    if (!s.propertyText) s.property.value = a.text("value");
    bool fresh = false;
    // A failed add with fresh set is a refusal by the budget; without it the name was already
    // there.
    if (!addLookup(*s.r.held, owner.names, s.property.name, &fresh))
        return fail(s.r, owner.where,
                    fresh ? tiledHeldProblem(*s.r.held)
                          : "the property " + inQuotes(s.property.name) + " is there twice");
    return true;
}

bool endProperty(TmxStream& s) {
    PropertyOwner& owner = s.owners.back();
    // The list slot is charged first, then the name, type and value strings the property owns.
    if (!holdRoom(s.r, owner.where, *owner.list) ||
        !hold(s.r, owner.where, tiledHeldBytes(s.property) - sizeof s.property))
        return false;
    // Moved, so the strings charged above are the ones that stay in the list.
    owner.list->push_back(std::move(s.property));
    return true;
}

// The element opened inside a layer list (the map's or a group's), or ignored.
bool startLayer(TmxStream& s, const char* name, const TmxAttributes& a, TmxElement* element) {
    // Anything else in a layer list is left ignored, along with all it holds.
    if (std::strcmp(name, "layer") != 0 && std::strcmp(name, "objectgroup") != 0 &&
        std::strcmp(name, "group") != 0 && std::strcmp(name, "imagelayer") != 0)
        return true;
    // The map's own layers give depth 0, so a group refused here sits at least
    // tiledGroupDepthLimit lists deep.
    const int32_t depth = int32_t(s.layerLists.size()) - 1;
    if (!holdRoom(s.r, "layer " + inQuotes(a.text("name")), *s.layerLists.back())) return false;
    // The layer takes its place in its list before its attributes are read, so openLayer can
    // return it.
    s.layerLists.back()->emplace_back();
    s.layers.push_back(&s.layerLists.back()->back());
    TiledLayer& layer = openLayer(s);
    std::string where;
    if (!readLayerAttributes(s.r, a, name, &layer, &where)) return false;
    if (layer.kind == TiledLayerKind::group && depth >= tiledGroupDepthLimit)
        return fail(s.r, where, "groups are nested too deep");
    *element = TmxElement::layer;
    s.layerWheres.push_back(where);
    s.layerData.push_back(false);
    // A group's children go into its own layers, which becomes the list the next layer element is
    // appended to.
    if (layer.kind == TiledLayerKind::group) s.layerLists.push_back(&layer.layers);
    beginOwner(s, &layer.properties, where);
    return true;
}

bool endLayer(TmxStream& s) {
    TiledLayer& layer = openLayer(s);
    // Copied, because the pop on the next line would destroy the string the message uses.
    const std::string where = s.layerWheres.back();
    const bool data = s.layerData.back();
    s.layerWheres.pop_back();
    s.layerData.pop_back();
    // The order undoes startLayer's steps in reverse: property owner, then the group's list, then
    // the open layer.
    endOwner(s);
    if (layer.kind == TiledLayerKind::group) s.layerLists.pop_back();
    s.layers.pop_back();
    // Checked after the stacks are popped, so they stay balanced even on this failure.
    if (layer.kind == TiledLayerKind::tiles && !data) return fail(s.r, where, "the layer has no data");
    return true;
}

bool startData(TmxStream& s, const TmxAttributes& a) {
    TiledLayer& layer = openLayer(s);
    // The width and height have already been accepted by readTiledLayer and counted in r.cells.
    const size_t count = size_t(layer.width) * size_t(layer.height);
    s.layerData.back() = true;
    s.dataText.clear();
    s.dataIndex = 0;
    // No encoding attribute means the cells come as child elements, not as encoded text.
    s.dataInElements = !a.find("encoding");
    if (s.dataInElements) {
        // The oldest form: one <tile gid="..."/> element per cell.
        layer.encoding = TiledEncoding::csv;
        // All cells start at 0, and the <tile> elements fill them in order, one per element.
        layer.cells.assign(count, 0);
        return true;
    }
    std::string problem;
    // The two attributes together choose the encoding; a pair the layer data code does not know is
    // refused with its problem.
    if (!layerEncodingNamed(a.text("encoding"), a.text("compression"), &layer.encoding, &problem))
        return fail(s.r, s.layerWheres.back(), problem);
    return true;
}

bool endData(TmxStream& s) {
    TiledLayer& layer = openLayer(s);
    const size_t count = size_t(layer.width) * size_t(layer.height);
    if (s.dataInElements) {
        // A 4×3 layer needs exactly 12 <tile> elements: an 11th-only ending fails here, and a 13th
        // element fails in startElement.
        if (s.dataIndex != count)
            return fail(s.r, s.layerWheres.back(), "the data holds fewer tiles than the layer's cells");
        return true;
    }
    std::string problem;
    // Decoding waits until the whole text is in, because expat can split it across any number of
    // onText calls.
    const bool decoded = decodeLayerData(s.dataText, layer.encoding, count, &layer.cells, &problem);
    s.dataText = std::string();
    return decoded || fail(s.r, s.layerWheres.back(), problem);
}

bool startObject(TmxStream& s, const TmxAttributes& a) {
    TiledLayer& layer = openLayer(s);
    // The object is appended before its attributes are read, so its place can be built from the
    // record itself.
    if (!holdRoom(s.r, s.layerWheres.back(), layer.objects)) return false;
    layer.objects.emplace_back();
    // The shape flags and points are cleared for each object, so nothing carries over from the
    // previous one.
    std::fill(std::begin(s.shapes), std::end(s.shapes), false);
    s.linePoints.clear();
    s.polygonPoints.clear();
    if (!readObjectAttributes(s.r, a, s.layerWheres.back(), &layer.objects.back(), &s.objectWhere))
        return false;
    beginOwner(s, &layer.objects.back().properties, s.objectWhere);
    return true;
}

bool endObject(TmxStream& s) {
    // Still the back of the layer's list, because only the object's own properties and shape
    // elements were read since it opened.
    TiledObject& o = openLayer(s).objects.back();
    // Properties close first: the owner was opened for this object in startObject.
    endOwner(s);
    // The first shape element names the shape, in this order whatever the order of the elements.
    static constexpr TiledObjectShape shapes[] = {TiledObjectShape::point, TiledObjectShape::ellipse,
                                                  TiledObjectShape::text, TiledObjectShape::polyline,
                                                  TiledObjectShape::polygon};
    // An object holding both <polygon> and <point> becomes a point, and its polygon points are
    // never parsed. With no shape element the shape stays as the object was made.
    for (size_t i = 0; i < std::size(shapes); i++)
        if (s.shapes[i]) {
            o.shape = shapes[i];
            // Indices 3 and 4 are polyline and polygon, the only shapes whose points are kept.
            if (i >= 3 &&
                !readPoints(s.r, (i == 3 ? s.linePoints : s.polygonPoints).c_str(), s.objectWhere, &o.points))
                return false;
            break;
        }
    // Charged after the points are parsed, so their storage is counted along with the object's
    // strings.
    return hold(s.r, s.objectWhere, tiledHeldBytes(o) - sizeof o);
}

bool startTile(TmxStream& s, const TmxAttributes& a) {
    TiledTile tile;
    // Unlike most attributes, an id may not be absent here, because tiles are told apart by it.
    if (!a.find("id")) return fail(s.r, s.tilesetWhere, "a tile has no id");
    if (!intAttribute(s.r, a, "id", s.tilesetWhere, 0, INT32_MAX, &tile.id)) return false;
    s.tileWhere = s.tilesetWhere + ", tile " + std::to_string(tile.id);
    tile.type = a.find("type") ? a.text("type") : a.text("class");
    bool fresh = false;
    // A failed add with fresh set is a refusal by the budget; otherwise the id was already used in
    // this tileset.
    if (!addLookup(*s.r.held, s.tileIds, tile.id, &fresh))
        return fail(s.r, s.tileWhere, fresh ? tiledHeldProblem(*s.r.held) : "the tile is there twice");
    // Reset per tile, so only the first <image> of each tile is read.
    s.tileImage = false;
    if (!holdRoom(s.r, s.tileWhere, s.tileset->tiles)) return false;
    s.tileset->tiles.push_back(std::move(tile));
    // The tile is owned by the tileset's list before its properties are read into it.
    beginOwner(s, &s.tileset->tiles.back().properties, s.tileWhere);
    return true;
}

bool endTile(TmxStream& s) {
    endOwner(s);
    TiledTile& tile = s.tileset->tiles.back();
    // A tile's properties are all there is to it: their list keeps no room to spare.
    releaseRoom(*s.r.held, tile.properties);
    return hold(s.r, s.tileWhere, tiledHeldBytes(tile) - sizeof tile);
}

bool startTileset(TmxStream& s, const TmxAttributes& a, bool inMap) {
    // Clears ids from any tileset read before, so each tileset has its own set of ids.
    releaseLookup(*s.r.held, s.tileIds);
    s.tilesetImage = false;
    s.tilesetReference = false;
    if (inMap) {
        if (s.map->tilesets.size() == tiledTilesetLimit) return fail(s.r, "map", "more than 64 tilesets");
        s.embedded = TiledTileset();
        s.tileset = &s.embedded;
        // The gid attribute is read before the check below, so a written "0" and an absent
        // firstgid both fail there.
        if (!gidAttribute(s.r, a, "firstgid", "a tileset", &s.tileset->firstGid)) return false;
        s.tileset->source = a.text("source");
        if (s.tileset->firstGid == 0) return fail(s.r, "a tileset", "its firstgid is missing or 0");
        s.tilesetReference = !s.tileset->source.empty();
        // An entry for an external file keeps only firstgid and source: no attributes are read and
        // no property owner is opened, so its children are skipped.
        if (s.tilesetReference) return true;
    }
    if (!readTilesetAttributes(s.r, a, s.tileset, &s.tilesetWhere)) return false;
    beginOwner(s, &s.tileset->properties, s.tilesetWhere);
    return true;
}

bool endTileset(TmxStream& s, bool inMap) {
    // Mirrors startTileset: only a tileset whose attributes were read opened an owner.
    if (!s.tilesetReference) endOwner(s);
    releaseLookup(*s.r.held, s.tileIds);
    // A tileset file is built straight into the caller's record, so nothing needs to be moved.
    if (!inMap) return true;
    // A reference skipped readTilesetAttributes and its charge, so its source and other strings
    // are charged here.
    if (s.tilesetReference && !hold(s.r, "a tileset", tiledHeldBytes(s.embedded) - sizeof s.embedded))
        return false;
    if (!holdRoom(s.r, "a tileset", s.map->tilesets)) return false;
    // Moved, so the budget charges already made for its strings and tiles stay with the copy in
    // the map.
    s.map->tilesets.push_back(std::move(s.embedded));
    return true;
}

// The element opened inside the one given.
bool startElement(TmxStream& s, TmxElement parent, const char* name, const TmxAttributes& a,
                  TmxElement* element) {
    // Only elements the parent's kind reads change *element; all others stay ignored, and with
    // them everything inside them.
    const auto is = [name](const char* expected) { return std::strcmp(name, expected) == 0; };
    switch (parent) {
    // These elements read nothing from their children.
    case TmxElement::ignored:
    case TmxElement::image:
    case TmxElement::dataTile:
    case TmxElement::property:
        return true;
    case TmxElement::map:
        if (is("properties"))
            *element = TmxElement::properties;
        else if (is("tileset")) {
            *element = TmxElement::tileset;
            return startTileset(s, a, true);
        } else
            return startLayer(s, name, a, element);
        return true;
    case TmxElement::tileset:
        if (s.tilesetReference) return true; // an external tileset's entry holds nothing of it
        if (is("properties"))
            *element = TmxElement::properties;
        else if (is("image") && !s.tilesetImage) {
            s.tilesetImage = true;
            *element = TmxElement::image;
            return readImage(s.r, a, s.tilesetWhere, &s.tileset->image);
        } else if (is("tileoffset")) {
            // Read directly with no element kind of its own, so anything inside <tileoffset> is
            // ignored.
            return intAttribute(s.r, a, "x", s.tilesetWhere + ", tileoffset", INT32_MIN, INT32_MAX,
                                &s.tileset->offsetX) &&
                   intAttribute(s.r, a, "y", s.tilesetWhere + ", tileoffset", INT32_MIN, INT32_MAX,
                                &s.tileset->offsetY);
        } else if (is("tile")) {
            *element = TmxElement::tile;
            return startTile(s, a);
        }
        return true;
    case TmxElement::tile:
        if (is("properties"))
            *element = TmxElement::properties;
        else if (is("image") && !s.tileImage) {
            s.tileImage = true;
            *element = TmxElement::image;
            return readImage(s.r, a, s.tileWhere, &s.tileset->tiles.back().image);
        }
        return true;
    case TmxElement::properties:
        if (!is("property")) return true;
        *element = TmxElement::property;
        return startProperty(s, a);
    case TmxElement::layer: {
        const TiledLayer& layer = openLayer(s);
        if (is("properties"))
            *element = TmxElement::properties;
        else if (layer.kind == TiledLayerKind::group)
            return startLayer(s, name, a, element);
        else if (layer.kind == TiledLayerKind::tiles && is("data") && !s.layerData.back()) {
            *element = TmxElement::data;
            return startData(s, a);
        } else if (layer.kind == TiledLayerKind::objects && is("object")) {
            *element = TmxElement::object;
            return startObject(s, a);
        }
        return true;
    }
    case TmxElement::data:
        // An infinite map stores its cells in chunks; the map element refuses infinite maps, and
        // this refuses chunks met anyway.
        if (is("chunk"))
            return fail(s.r, s.layerWheres.back(), "the layer is stored in chunks, as an infinite map");
        if (!s.dataInElements || !is("tile")) return true;
        *element = TmxElement::dataTile;
        {
            TiledLayer& layer = openLayer(s);
            if (s.dataIndex == layer.cells.size())
                return fail(s.r, s.layerWheres.back(), "the data holds more tiles than the layer's cells");
            // The index moves on only after a cell is taken, and the size check above keeps it
            // inside the cells prepared in startData.
            return gidAttribute(s.r, a, "gid", s.layerWheres.back(), &layer.cells[s.dataIndex++]);
        }
    case TmxElement::object: {
        static constexpr const char* shapes[] = {"point", "ellipse", "text", "polyline", "polygon"};
        // Properties are picked up here, while shape flags are set below; a shape element seen
        // twice keeps its first points.
        if (is("properties")) *element = TmxElement::properties;
        for (size_t i = 0; i < std::size(shapes); i++)
            if (is(shapes[i]) && !s.shapes[i]) {
                s.shapes[i] = true;
                if (i == 3) s.linePoints = a.text("points");
                if (i == 4) s.polygonPoints = a.text("points");
            }
        return true;
    }
    }
    return true;
}

// Every name met is kept by expat as long as the parse runs: a file of ever new names is refused.
bool noteNames(TmxStream& s, const char* name, const TmxAttributes& a) {
    // Names grow the set only once each. Attribute values longer than textLimit are refused,
    // except points, which may hold up to 4096 pairs.
    s.names.insert(name);
    for (const XML_Char** at = a.list; *at; at += 2) {
        s.names.insert(at[0]);
        if (std::strlen(at[1]) > s.textLimit && std::strcmp(at[0], "points") != 0)
            return fail(s.r, "",
                        std::string("the attribute ") + at[0] + " of a <" + name + "> is longer than " +
                            std::to_string(s.textLimit) +
                            " characters, twice the longest text export-tiled writes");
    }
    // Checked after the insertions, so the file is refused on the first element that takes the set
    // past the limit.
    if (s.names.size() > size_t(tmxNameLimit))
        return fail(s.r, "",
                    "the file has more than " + std::to_string(tmxNameLimit) +
                        " names of elements and attributes: Tiled writes a few dozen");
    return true;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    TmxStream& s = *static_cast<TmxStream*>(data);
    const TmxAttributes a = {attributes};
    if (!noteNames(s, name, a)) {
        stop(s);
        return;
    }
    TmxElement element = TmxElement::ignored;
    bool read = true;
    // The first element must be the expected root, and only one root is accepted.
    if (s.open.empty()) {
        if (s.rootSeen || std::strcmp(name, s.rootName) != 0) {
            s.r.error = std::string("the file holds no <") + s.rootName + ">";
            stop(s);
            return;
        }
        s.rootSeen = true;
        // The map is its own property owner and its layers are the bottom layer list, so both are
        // opened here along with the map element.
        if (s.map) {
            element = TmxElement::map;
            TiledMap* map = s.map;
            map->orientation = a.text("orientation");
            map->renderOrder = a.text("renderorder");
            map->infinite = boolAttribute(a, "infinite", false);
            map->backgroundColour = a.text("backgroundcolor");
            read = intAttribute(s.r, a, "width", "map", 0, INT32_MAX, &map->width) &&
                   intAttribute(s.r, a, "height", "map", 0, INT32_MAX, &map->height) &&
                   intAttribute(s.r, a, "tilewidth", "map", 0, INT32_MAX, &map->tileWidth) &&
                   intAttribute(s.r, a, "tileheight", "map", 0, INT32_MAX, &map->tileHeight) &&
                   intAttribute(s.r, a, "nextlayerid", "map", 0, INT32_MAX, &map->nextLayerId) &&
                   intAttribute(s.r, a, "nextobjectid", "map", 0, INT32_MAX, &map->nextObjectId);
            // Checked only once the attributes have read, so a bad width is reported before the
            // infinite map.
            if (read && map->infinite) read = fail(s.r, "map", "the map is infinite: ours have a fixed size");
            beginOwner(s, &map->properties, "map");
            s.layerLists.push_back(&map->layers);
        } else {
            element = TmxElement::tileset;
            s.tileset = s.tilesetFile;
            read = startTileset(s, a, false);
        }
    } else {
        // The reader's elements lie no deeper than the groups' limit and a few more; deeper ones are
        // skipped, but expat keeps each open element, so nesting is bounded too.
        if (s.open.size() >= size_t(tiledGroupDepthLimit) * 2) {
            fail(s.r, "",
                 "the elements are nested more than " + std::to_string(tiledGroupDepthLimit * 2) + " deep");
            stop(s);
            return;
        }
        // The element's kind depends on its parent's kind, which is the top of the open stack.
        read = startElement(s, s.open.back(), name, a, &element);
    }
    // Pushed even when reading failed, so the stack stays in step with expat's calls to onEnd that
    // may still follow the stop.
    s.open.push_back(element);
    if (!read) stop(s);
}

void XMLCALL onEnd(void* data, const XML_Char*) {
    TmxStream& s = *static_cast<TmxStream*>(data);
    const TmxElement element = s.open.back();
    s.open.pop_back();
    bool read = true;
    // Each kind with a start step gets its end step here; other kinds need none.
    switch (element) {
    case TmxElement::map:
        endOwner(s);
        break;
    case TmxElement::tileset:
        // After the pop the stack is empty only for a tileset file's root, so a non-empty stack
        // means the tileset sits inside a map.
        read = endTileset(s, !s.open.empty());
        break;
    case TmxElement::tile:
        read = endTile(s);
        break;
    case TmxElement::property:
        read = endProperty(s);
        break;
    case TmxElement::layer:
        read = endLayer(s);
        break;
    case TmxElement::data:
        read = endData(s);
        break;
    case TmxElement::object:
        read = endObject(s);
        break;
    default:
        break;
    }
    if (!read) stop(s);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    TmxStream& s = *static_cast<TmxStream*>(data);
    // Text outside the root element is dropped.
    if (s.open.empty()) return;
    // Only encoded data and multi-line property values are kept; expat may split either across
    // several calls, hence the appending.
    if (s.open.back() == TmxElement::data && !s.dataInElements) {
        s.dataText.append(text, size_t(length));
    } else if (s.open.back() == TmxElement::property && s.propertyText) {
        // The limit is checked before appending, so no value grows past textLimit characters.
        if (s.property.value.size() + size_t(length) > s.textLimit) {
            fail(s.r, s.owners.back().where,
                 "the property " + inQuotes(s.property.name) + " is longer than " +
                     std::to_string(s.textLimit) + " characters, twice the longest text export-tiled writes");
            stop(s);
            return;
        }
        s.property.value.append(text, size_t(length));
    }
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset) {
    TmxStream& s = *static_cast<TmxStream*>(data);
    // Declarations of entities and elements would be kept, and expanded: Tiled writes none.
    if (internalSubset) {
        fail(s.r, "", "the file declares entities or elements of its own (a DOCTYPE with declarations)");
        stop(s);
    }
}

// Reads the file chunk by chunk into the map or the tileset the stream names.
bool readTmxStream(TmxStream& s, std::FILE* file, std::string* error) {
    // The limits are read once per file, before any byte is scanned.
    s.textLimit = tiledTextLimit();
    s.markupLimit = tiledTmxMarkupLimit();

    s.parser = XML_ParserCreate(nullptr);
    if (!s.parser) {
        *error = "no memory for the XML parser";
        return false;
    }
    // The stream is the user data every handler gets back, so the handlers work on this read's
    // state alone.
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(s.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(s.parser, onText);
    XML_SetStartDoctypeDeclHandler(s.parser, onDoctype);
    // One 64 KiB buffer is reused for every chunk.
    std::vector<char> chunk(tmxChunkBytes);
    bool read = true, last = false;
    while (read && !last) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        // A short read marks the last chunk. A file of exactly 65536 bytes takes two passes, the
        // second with zero bytes, which tells expat the input has ended.
        last = got < chunk.size();
        if (last && std::ferror(file)) {
            *error = std::string("cannot read the file: ") + std::strerror(errno);
            read = false;
            break;
        }
        // The scanner sees a chunk before expat does, so an overlong tag is refused before expat
        // holds it in full.
        if (!scanMarkup(s.scanner, chunk.data(), got, s.markupLimit)) {
            *error = "a tag, comment or declaration runs on past " + std::to_string(s.markupLimit) +
                     " bytes, twice the longest export-tiled writes";
            read = false;
            break;
        }
        // The final flag on the last chunk lets expat report elements still open at the end.
        if (XML_Parse(s.parser, chunk.data(), int(got), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK)
            continue;
        read = false;
        // A problem found by the handlers takes precedence over expat's own message, which after a
        // stop only says the parse was aborted.
        if (!s.r.error.empty())
            *error = s.r.error;
        else
            // An empty file ends before its first byte, where expat says -1.
            *error = std::string("not XML: ") + XML_ErrorString(XML_GetErrorCode(s.parser)) + " at byte " +
                     std::to_string(std::max<XML_Index>(XML_GetCurrentByteIndex(s.parser), 0));
    }
    // Covers input that expat accepts without any root element reaching onStart.
    if (read && !s.rootSeen) {
        *error = std::string("the file holds no <") + s.rootName + ">";
        read = false;
    }
    // The parser is freed on every path once it has been created.
    XML_ParserFree(s.parser);
    return read;
}

// ---- Writing ---------------------------------------------------------------------------------

void writeProperties(pugi::xml_node owner, const TiledProperties& properties) {
    // No <properties> element is written for an empty list.
    if (properties.empty()) return;
    pugi::xml_node list = owner.append_child("properties");
    for (const TiledProperty& p : properties) {
        pugi::xml_node node = list.append_child("property");
        node.append_attribute("name") = p.name.c_str();
        // Strings carry no type attribute, and the reader takes a missing type as "string", so the
        // two stay in step.
        if (p.type != "string") node.append_attribute("type") = p.type.c_str();
        // Line breaks as the element's text, as Tiled writes them; a carriage return would not survive there.
        if (p.value.find('\n') != std::string::npos && p.value.find('\r') == std::string::npos)
            node.text() = p.value.c_str();
        else
            node.append_attribute("value") = p.value.c_str();
    }
}

void writeNumber(pugi::xml_node node, const char* name, double value) {
    // The text comes from tiledNumber and is read back by tmxNumber or strtod.
    node.append_attribute(name) = tiledNumber(value).c_str();
}

void writeImage(pugi::xml_node owner, const TiledImage& image) {
    // Nothing is written without a source, so a width and height alone are dropped.
    if (image.source.empty()) return;
    pugi::xml_node node = owner.append_child("image");
    node.append_attribute("source") = image.source.c_str();
    node.append_attribute("width") = image.width;
    node.append_attribute("height") = image.height;
}

// Shared by a map's embedded tilesets and by tileset files; the children go in the order the
// reader accepts them: tileoffset, properties, image, tiles.
void writeTilesetBody(pugi::xml_node node, const TiledTileset& t) {
    node.append_attribute("name") = t.name.c_str();
    node.append_attribute("tilewidth") = t.tileWidth;
    node.append_attribute("tileheight") = t.tileHeight;
    node.append_attribute("tilecount") = t.tileCount;
    node.append_attribute("columns") = t.columns;
    if (!t.objectAlignment.empty()) node.append_attribute("objectalignment") = t.objectAlignment.c_str();
    // The offset is written only when it moves the tiles; the reader then keeps its own starting
    // value.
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
        // Written as "type"; the reader takes "type" or "class".
        if (!tile.type.empty()) element.append_attribute("type") = tile.type.c_str();
        writeProperties(element, tile.properties);
        writeImage(element, tile.image);
    }
}

// Writes pairs as "x,y" separated by single spaces, e.g. "0,0 16,8", the form readPoints reads
// back.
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
    // Gid 0 means the object shows no tile, so the attribute is left out.
    if (o.gid) node.append_attribute("gid") = o.gid;
    writeNumber(node, "x", o.x);
    writeNumber(node, "y", o.y);
    // Zero width, height and rotation are left out; reading them back keeps the new object's
    // values.
    if (o.width != 0) writeNumber(node, "width", o.width);
    if (o.height != 0) writeNumber(node, "height", o.height);
    if (o.rotation != 0) writeNumber(node, "rotation", o.rotation);
    // Written only when hidden, since tmxFlag reads an absent visible as true.
    if (!o.visible) node.append_attribute("visible") = 0;
    writeProperties(node, o.properties);
    // Each shape becomes one empty child element; polygon and polyline also carry their points.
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
    // The element name follows the layer kind, the reverse of readLayerAttributes.
    const char* element = layer.kind == TiledLayerKind::tiles     ? "layer"
                          : layer.kind == TiledLayerKind::objects ? "objectgroup"
                          : layer.kind == TiledLayerKind::group   ? "group"
                                                                  : "imagelayer";
    pugi::xml_node node = parent.append_child(element);
    node.append_attribute("id") = layer.id;
    node.append_attribute("name") = layer.name.c_str();
    // Only tile layers carry a size, which their cell data depends on.
    if (layer.kind == TiledLayerKind::tiles) {
        node.append_attribute("width") = layer.width;
        node.append_attribute("height") = layer.height;
    }
    if (!layer.colour.empty()) node.append_attribute("color") = layer.colour.c_str();
    if (!layer.visible) node.append_attribute("visible") = 0;
    // Opacity and parallax default to 1 and offsets to 0, so only values that differ are written.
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
        // An empty compression name means none, and then the attribute is left out.
        if (*layerCompressionName(layer.encoding))
            data.append_attribute("compression") = layerCompressionName(layer.encoding);
        // The cells are encoded with the layer's width, in the encoding recorded in the model.
        const std::string text = encodeLayerData(layer.cells, layer.width, layer.encoding);
        data.append_child(pugi::node_pcdata).set_value(text.c_str());
        break;
    }
    case TiledLayerKind::objects:
        for (const TiledObject& o : layer.objects) writeObject(node, o);
        break;
    case TiledLayerKind::group:
        // Groups recurse, writing their child layers in order inside the group element.
        for (const TiledLayer& child : layer.layers) writeLayer(node, child);
        break;
    case TiledLayerKind::image:
        break;
    }
}

std::string documentText(const pugi::xml_document& document) {
    // Collects pugixml's output in a string instead of a file.
    struct Collect : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } collect;
    // Saved with one-space indentation, in UTF-8.
    document.save(collect, " ", pugi::format_default, pugi::encoding_utf8);
    return collect.text;
}

pugi::xml_document newDocument() {
    pugi::xml_document document;
    // The declaration node fixes the version and the UTF-8 encoding at the top of every document
    // written.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return document;
}

} // namespace

bool readTmxMap(std::FILE* file, TiledHeld* held, TiledMap* map, std::string* error) {
    *map = TiledMap();
    TmxStream s;
    // The budget is the caller's, so reads sharing one budget are bounded together.
    s.r.held = held;
    s.map = map;
    s.rootName = "map";
    return readTmxStream(s, file, error);
}

bool readTsxTileset(std::FILE* file, TiledHeld* held, TiledTileset* tileset, std::string* error) {
    TmxStream s;
    s.r.held = held;
    s.tilesetFile = tileset;
    s.rootName = "tileset";
    return readTmxStream(s, file, error);
}

bool readTmxMap(const std::string& text, TiledMap* map, std::string* error) {
    // Each read from text gets a fresh import budget from tiledImportHolding, then goes through
    // the same file path as the other readers.
    TiledHeld held = tiledImportHolding();
    return readTextAsFile(text, error, [&](std::FILE* file) { return readTmxMap(file, &held, map, error); });
}

bool readTsxTileset(const std::string& text, TiledTileset* tileset, std::string* error) {
    TiledHeld held = tiledImportHolding();
    return readTextAsFile(text, error,
                          [&](std::FILE* file) { return readTsxTileset(file, &held, tileset, error); });
}

// Scans with no limit and returns the longest tag, comment or declaration, as scanMarkup counts it
// during a read; CDATA content counts as 0.
size_t longestTmxMarkup(const std::string& text) {
    MarkupScanner s;
    scanMarkup(s, text.data(), text.size(), UINT64_MAX);
    return size_t(s.longest);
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
    // The map's properties come before its tilesets and layers, the order the reader accepts them
    // in.
    writeProperties(node, map.properties);
    for (const TiledTileset& t : map.tilesets) {
        pugi::xml_node element = node.append_child("tileset");
        element.append_attribute("firstgid") = t.firstGid;
        // A tileset with a source is written as a reference, firstgid and source only, which
        // startTileset reads back without opening it.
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
    // A tileset file has the tileset as its root, with the same body an embedded one carries.
    node.append_attribute("version") = "1.8";
    writeTilesetBody(node, tileset);
    return documentText(document);
}
