// qarn-mission's Tiled maps without Tiled: the layer data in every encoding, a mission through our own
// TMX and JSON writers and readers and back to the same bytes, and the refusals, each naming what it
// refuses and writing nothing.
#include "platform/atomic_file.h"
#include "tests/tools/tiled_fixture.h"
#include "tools/mission_tool/tiled_file_limits.h"
#include "tools/mission_tool/tiled_json.h"
#include "tools/mission_tool/tiled_layer_data.h"
#include "tools/mission_tool/tiled_mission_layout.h"
#include "tools/mission_tool/tiled_tmx.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <zlib.h>

namespace {

TEST(TiledLayerData, EveryEncodingRoundTripsAndBrokenDataIsRefused) {
    // The cells include values above 16 bits and 0xFFFFFFFF, so each encoding must carry full
    // 32-bit gids.
    const std::vector<uint32_t> cells = {0, 1, 65535, 65536, 0xFFFFFFFFu, 7};
    for (TiledEncoding encoding :
         {TiledEncoding::csv, TiledEncoding::base64, TiledEncoding::base64Zlib, TiledEncoding::base64Gzip}) {
        std::vector<uint32_t> back;
        std::string error;
        // The encoding is decoded back with the exact cell count, and the decoded cells must equal
        // the originals.
        EXPECT_TRUE(
            decodeLayerData(encodeLayerData(cells, 3, encoding), encoding, cells.size(), &back, &error))
            << error;
        EXPECT_EQ(back, cells);
        // One cell fewer than the layer holds is refused in every encoding.
        EXPECT_FALSE(
            decodeLayerData(encodeLayerData(cells, 3, encoding), encoding, cells.size() + 1, &back, &error));
    }
    // A zlib stream that inflates to far more than the layer's cells stops at the layer's size.
    std::string huge(1 << 20, '\0'), packed(compressBound(huge.size()), '\0');
    // One MiB of zeros compresses to a small stream. Decoding it for 4 cells below must stop at
    // the layer's size instead of inflating all of it.
    uLongf packedSize = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(huge.data()), huge.size());
    packed.resize(packedSize);
    // Each case gives text, its encoding and the layer's cell count; problem is a piece the error
    // must contain.
    struct Case {
        const char* text;
        TiledEncoding encoding;
        size_t count;
        const char* problem;
    } cases[] = {
        {"1,2,x", TiledEncoding::csv, 3, "\"x\" where a number belongs"},
        {"1,2,3,4", TiledEncoding::csv, 3, "more than the layer's 3 cells"},
        {"1;2;3", TiledEncoding::csv, 3, "where a comma belongs"},
        {"4294967296", TiledEncoding::csv, 1, "above 4294967295"},
        {"AAAA*AAA", TiledEncoding::base64, 1, "base64 does not use"},
        {"AAAAAAAA", TiledEncoding::base64, 1, "6 bytes, not the 4"},
        {"eJzLSM3JyQcABiwCFQ==", TiledEncoding::base64Zlib, 1, "holds more than the layer's cells"},
        {"eJzLSM3JyQ", TiledEncoding::base64Zlib, 1, "damaged"},
        {"H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA==", TiledEncoding::base64Gzip, 2, "holds 5 bytes, not the 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint32_t> back;
        std::string error;
        // Every case must fail, and its error must contain the expected piece. SCOPED_TRACE names
        // the input on a failure.
        EXPECT_FALSE(decodeLayerData(c.text, c.encoding, c.count, &back, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::vector<uint32_t> back;
    std::string error;
    // 4 cells are 16 bytes, far below what the stream inflates to.
    EXPECT_FALSE(decodeLayerData(base64Encode(packed), TiledEncoding::base64Zlib, 4, &back, &error));
    EXPECT_NE(error.find("more than the layer's cells"), std::string::npos) << error;
    TiledEncoding encoding;
    // A known base64 paired with an unknown compression is refused, and the error names the
    // compression.
    EXPECT_FALSE(layerEncodingNamed("base64", "zstd", &encoding, &error));
    EXPECT_NE(error.find("zstd"), std::string::npos);
}

TEST(TiledLayout, FlagsAndBytesAsPropertyText) {
    // With no flag set, the text is empty.
    EXPECT_EQ(blockFlagsText(0), "");
    EXPECT_EQ(blockFlagsText(blockWall | blockObstacle), "WALL OBST");
    // All eight bits give eight names in a fixed order, with one bit shown as "----".
    EXPECT_EQ(blockFlagsText(255), "VISI ---- GLAS STAI OPEN DOOR WALL OBST");
    uint8_t flags = 0;
    // Parsing ignores case and accepts commas and extra spaces between names.
    EXPECT_TRUE(blockFlagsOfText(" obst,Wall  ", &flags));
    EXPECT_EQ(flags, blockWall | blockObstacle);
    EXPECT_TRUE(blockFlagsOfText("", &flags));
    EXPECT_EQ(flags, 0);
    // One misspelt name refuses the whole text.
    EXPECT_FALSE(blockFlagsOfText("WALL DOR", &flags));
    std::string every;
    // Every byte 1..255 is used; zero is left out.
    for (int32_t b = 1; b < 256; b++) every.push_back(char(b));
    std::string back;
    EXPECT_TRUE(tiledBytesOfText(tiledTextOfBytes(every), &back));
    EXPECT_EQ(back, every);
    EXPECT_EQ(tiledTextOfBytes("A\nB").find('\n'), std::string::npos); // a line break stays inside its line
    EXPECT_FALSE(tiledBytesOfText("\xE2\x82\xAC", &back));             // the euro sign is no byte
}

// A JSON map's lists of cells, gathered compactly as the parse reads them, in layers at any depth, and
// each fault named.
TEST(TiledJsonMaps, LayerCellsAndTheirFaults) {
    // Builds a 3 x 1 map whose layer "a" takes the given data, with layer "b" nested in group "g",
    // so cells are read at two depths.
    auto mapWith = [](const std::string& data) {
        return R"({"type": "map", "orientation": "orthogonal", "width": 3, "height": 1, "tilewidth": 16,
            "tileheight": 16, "layers": [
            {"type": "tilelayer", "name": "a", "width": 3, "height": 1, "data": )" +
               data + R"(},
            {"type": "group", "name": "g", "layers": [
                {"type": "tilelayer", "name": "b", "width": 3, "height": 1, "data": [7, 8, 9]}]}]})";
    };
    TiledMap map;
    std::string error;
    // 4294967295 is the largest gid the reader accepts.
    ASSERT_TRUE(readJsonMap(mapWith("[1, 4294967295, 0]"), &map, &error)) << error;
    EXPECT_EQ(map.layers[0].cells, (std::vector<uint32_t>{1, 4294967295u, 0}));
    // A nested layer sits in its group's own layers list.
    EXPECT_EQ(map.layers[1].layers[0].cells, (std::vector<uint32_t>{7, 8, 9}));
    const struct {
        const char* data;
        const char* problem;
    } faults[] = {{"[1, \"x\", 2]", "layer \"a\": cell 1: \"x\" is not a global tile id"},
                  {"[1, [2, 3], 3]", "layer \"a\": cell 1: a list is not a global tile id"},
                  {"[1, {\"gid\": 2}, [3]]", "layer \"a\": cell 1: an object is not a global tile id"},
                  {"[1, -1, 2]", "layer \"a\": cell 1: -1 is not a global tile id"},
                  {"[1, 2, 4294967296]", "layer \"a\": cell 2: 4294967296 is not a global tile id"},
                  {"[1, 2]", "layer \"a\": the data holds 2 cells, not the layer's 3"},
                  {"[1, 2, \"x\", 4]", "layer \"a\": the data holds 4 cells, not the layer's 3"}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.data);
        EXPECT_FALSE(readJsonMap(mapWith(fault.data), &map, &error));
        // The whole error must match the expected text, not just contain it.
        EXPECT_EQ(error, fault.problem);
    }
}

// Files under the size limits made of what no export holds: each is refused with the reason before the
// reader holds more than a real map costs.
TEST(TiledReaders, WhatNoExportHoldsIsRefusedBeforeItIsHeld) {
    // The map prefixes are left open, so each case appends its own content and closing.
    const std::string tmxMap = R"(<map orientation="orthogonal" width="1" height="1">)";
    const std::string jsonMap = R"({"type": "map", "width": 1, "height": 1, )";
    // Repeats text count times to build inputs of a chosen size.
    const auto times = [](const std::string& text, uint64_t count) {
        std::string all;
        for (uint64_t i = 0; i < count; i++) all += text;
        return all;
    };
    // objects is one more TiledObject than tiledHeldLimit allows, so the object cases go just over
    // the limit. The text cases go one character past tiledTextLimit.
    const uint64_t text = tiledTextLimit(), objects = tiledHeldLimit() / sizeof(TiledObject) + 1;
    struct Case {
        const char* what;
        bool json;
        std::string file;
        const char* problem;
    } cases[] = {
        {"a TMX attribute longer than any tag written", false,
         tmxMap + "<properties><property name=\"" + std::string(tiledTmxMarkupLimit(), 'x') +
             "\"/></properties></map>",
         "a tag, comment or declaration runs on past"},
        {"a TMX property's text too long", false,
         tmxMap + "<properties><property name=\"p\">" + std::string(text + 1, 'x') +
             "</property></properties></map>",
         "map: the property \"p\" is longer than"},
        {"TMX elements nested too deep", false, tmxMap + times("<a>", 100) + times("</a>", 100) + "</map>",
         "the elements are nested more than 64 deep"},
        {"a TMX declaring entities", false, "<!DOCTYPE map [<!ENTITY a \"aaaa\">]>" + tmxMap + "</map>",
         "declares entities or elements"},
        {"more TMX objects than the largest export", false,
         tmxMap + "<objectgroup name=\"o\">" + times("<object/>", objects) + "</objectgroup></map>",
         "the files hold more than"},
        {"a JSON string too long", true, jsonMap + "\"name\": \"" + std::string(text + 1, 'x') + "\"}",
         "characters is longer than"},
        {"a JSON string the parse would hold whole", true,
         jsonMap + "\"x\": \"" + std::string(tiledJsonTokenLimit() + 1, 'x') + "\"}", "goes on past"},
        {"JSON brackets the parse would hold whole", true,
         jsonMap + "\"x\": [" + times("{},", tiledJsonTokenLimit() / 3 + 1) + "{}]}", "goes on past"},
        {"JSON lists nested too deep", true, jsonMap + "\"x\": " + times("[", 100) + times("]", 100) + "}",
         "the values are nested more than 80 deep"},
        {"more JSON objects than the largest export", true,
         jsonMap + R"("layers": [{"type": "objectgroup", "name": "o", "objects": [)" + times("{},", objects) +
             "{}]}]}",
         "the files hold more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiledMap map;
        std::string error;
        // The reader is chosen by the case's json flag.
        EXPECT_FALSE(c.json ? readJsonMap(c.file, &map, &error) : readTmxMap(c.file, &map, &error));
        // Only the first 300 characters are printed, which keeps a failure's output short.
        EXPECT_NE(error.find(c.problem), std::string::npos) << error.substr(0, 300);
    }
}

// Each test resets the editor and host state and writes game data into folder's path. The tests
// then work with relative paths such as missions/DEMO.
class TiledMissions : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
    WorkingFolder folder;
};

// Reads a map, changes it, and writes it back with our own writer.
void changeMap(const std::string& path, const std::function<void(TiledMap&)>& change) {
    // The map is read as TMX, so the path must name a TMX file. The change is applied and the
    // result written back with writeTmxMap.
    TiledMap map;
    std::string error;
    ASSERT_TRUE(readTmxMap(fileBytes(path), &map, &error)) << error;
    change(map);
    writeBytes(path, writeTmxMap(map));
}

// Searches only top-level layers. If none has the name, it returns the first layer.
TiledLayer& layerNamed(TiledMap& map, const std::string& name) {
    for (TiledLayer& layer : map.layers)
        if (layer.name == name) return layer;
    return map.layers.front();
}

TEST_F(TiledMissions, ExportAndImportGiveTheSameFiles) {
    // Seed 20 makes FULL the same on every run.
    writeFullMission("FULL", 20);
    // Both missions go through TMX (.tmx) and JSON (.tmj), and each import must give back the
    // exact original files.
    for (const char* mission : {"DEMO", "FULL"})
        for (const char* extension : {".tmx", ".tmj"}) {
            SCOPED_TRACE(std::string(mission) + extension);
            const std::string map = std::string("tiled/") + mission + extension;
            std::filesystem::create_directories("tiled");
            CommandResult exported = exportTiled(std::string("missions/") + mission, map);
            ASSERT_EQ(exported.status, 0) << exported.err;
            CommandResult imported = importTiled(map, "missions/BACK");
            ASSERT_EQ(imported.status, 0) << imported.err;
            EXPECT_EQ(missionBytes("missions/BACK"), missionBytes(std::string("missions/") + mission));
        }
    // Tiled labels every named object on the map: none has a name, what the records hold is in properties.
    TiledMap map;
    std::string error;
    ASSERT_TRUE(readTmxMap(fileBytes("tiled/DEMO.tmx"), &map, &error)) << error;
    // Held in a std::function so the lambda can call itself on group layers at any depth.
    std::function<void(std::vector<TiledLayer>&)> everyObject = [&](std::vector<TiledLayer>& layers) {
        for (TiledLayer& layer : layers) {
            for (TiledObject& o : layer.objects) EXPECT_EQ(o.name, "") << layer.name << ", object " << o.id;
            everyObject(layer.layers);
        }
    };
    everyObject(map.layers);
    // A map of an earlier export named closets and lift floors by the object's name: it reads the same.
    changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
        // Moves the first "name" or "floor" property of each object into the object's name and
        // erases it. The break stops the loop before the erased index is reused.
        std::function<void(std::vector<TiledLayer>&)> rename = [&](std::vector<TiledLayer>& layers) {
            for (TiledLayer& layer : layers) {
                for (TiledObject& o : layer.objects)
                    for (size_t i = 0; i < o.properties.size(); i++)
                        if (o.properties[i].name == "name" || o.properties[i].name == "floor") {
                            o.name = o.properties[i].value;
                            o.properties.erase(o.properties.begin() + std::ptrdiff_t(i));
                            break;
                        }
                rename(layer.layers);
            }
        };
        rename(m.layers);
    });
    CommandResult named = importTiled("tiled/DEMO.tmx", "missions/BACK");
    ASSERT_EQ(named.status, 0) << named.err;
    // The renamed objects must import to the same bytes as the demo.
    EXPECT_EQ(missionBytes("missions/BACK"), missionBytes("missions/DEMO"));
    // The tilesets and pictures lie beside the map.
    for (const char* file : {"FULL-blocks.tsx", "FULL-blocks.png", "FULL-actors.tsx", "FULL-actors.png"})
        EXPECT_FALSE(fileBytes(std::string("tiled/") + file).empty()) << file;
    // --blocks packs the tileset's picture into the block set it was drawn from.
    CommandResult packed = importTiled("tiled/DEMO.tmx", "missions/PACKED", true);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(fileBytes("missions/PACKED.blk"), fileBytes("missions/DEMO.blk"));
    EXPECT_EQ(missionBytes("missions/PACKED"), missionBytes("missions/DEMO"));
}

// The file calls of a replacement fail from the failAt'th on (only that one when alone is set).
struct CallFault {
    int32_t calls, failAt;
    bool alone;
} callFault;
AtomicFileCalls realFileCalls;

// A call fails when its number is at least failAt. With alone set, only call number failAt fails.
// With failAt 3, calls 1 and 2 pass; call 3 fails; later calls pass when alone is set and fail
// otherwise. errno is set to EIO, which the messages report.
bool callFails() {
    callFault.calls++;
    if (callFault.calls < callFault.failAt || (callFault.alone && callFault.calls > callFault.failAt))
        return false;
    errno = EIO;
    return true;
}

AtomicFileCalls faultyFileCalls() {
    AtomicFileCalls calls = realFileCalls; // the calls that only look stay real
    // The lambdas capture nothing and reach the counter and the real calls through the globals.
    // That is why realFileCalls must be set before any of them runs.
    calls.create = [](const char* path) { return callFails() ? -1 : realFileCalls.create(path); };
    calls.write = [](int file, const void* bytes, size_t count) {
        return callFails() ? -1L : realFileCalls.write(file, bytes, count);
    };
    calls.flush = [](int file) { return callFails() ? -1 : realFileCalls.flush(file); };
    calls.close = [](int file) { return callFails() ? -1 : realFileCalls.close(file); };
    calls.rename = [](const char* from, const char* to) {
        return callFails() ? -1 : realFileCalls.rename(from, to);
    };
    calls.flushFolder = [](const char* folder) {
        return callFails() ? -1 : realFileCalls.flushFolder(folder);
    };
    calls.link = [](const char* existing, const char* name) {
        return callFails() ? -1 : realFileCalls.link(existing, name);
    };
    calls.unlink = [](const char* path) { return callFails() ? -1 : realFileCalls.unlink(path); };
    return calls;
}

// An import that fails at any call of its replacement says why, and "none was replaced" only when the
// old files are all still there; otherwise that they were not all put in place.
TEST_F(TiledMissions, WhatAFailedImportSaysOfItsFilesIsTrue) {
    std::filesystem::create_directories("tiled");
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    // Saves the real calls so they can be restored after each import.
    realFileCalls = atomicFileCalls;
    int32_t saidNone = 0, saidUnfinished = 0;
    // Covers both a single failure and every call failing from one point on.
    for (bool alone : {true, false}) {
        bool finished = false;
        // at grows until an import succeeds, which happens once at is past the number of replaced
        // calls the import makes. The limit 100 bounds the loop.
        for (int32_t at = 1; !finished && at < 100; at++) {
            SCOPED_TRACE(testing::Message() << (alone ? "only call " : "every call from ") << at);
            // What the last failure left unfinished is finished first, then the old files put back.
            const char* const extensions[] = {".map", ".inf", ".mis"};
            ASSERT_TRUE(settleFiles("missions/OLD", extensions, 3));
            // OLD differs from DEMO by one start column, so a replaced file shows up in the bytes.
            writeChangedDemo("OLD", [](Mission& m) { m.parameters.startX++; });
            const std::string old = missionBytes("missions/OLD");
            // Resets the counter for this attempt.
            callFault = {0, at, alone};
            atomicFileCalls = faultyFileCalls();
            CommandResult imported = importTiled("tiled/DEMO.tmx", "missions/OLD");
            // Restored before any check, so settleFiles and writeChangedDemo in the next attempt
            // use real calls.
            atomicFileCalls = realFileCalls;
            finished = imported.status == 0;
            if (finished) {
                EXPECT_EQ(missionBytes("missions/OLD"), missionBytes("missions/DEMO"));
            } else if (imported.err.find("none was replaced") != std::string::npos) {
                saidNone++;
                EXPECT_NE(imported.err.find("(Input/output error)"), std::string::npos) << imported.err;
                EXPECT_EQ(missionBytes("missions/OLD"), old) << imported.err;
            } else {
                // Any other failure must say the files were not all put in place.
                saidUnfinished++;
                EXPECT_NE(imported.err.find("were not all put in place"), std::string::npos) << imported.err;
            }
        }
        EXPECT_TRUE(finished) << "an import with no failing call writes the files";
    }
    // Both messages must occur at least once across the attempts.
    EXPECT_GT(saidNone, 0);
    EXPECT_GT(saidUnfinished, 0) << "failing every call from a rename on leaves the files half put in place";
}

TEST_F(TiledMissions, RefusalsNameTheElementAndWriteNothing) {
    std::filesystem::create_directories("tiled");
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    // The originals are kept so each case starts from an unchanged export.
    const std::string demoMap = fileBytes("tiled/DEMO.tmx"), demoBlocks = fileBytes("tiled/DEMO-blocks.tsx");
    const std::string before = missionBytes("missions/DEMO");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* message;
    } cases[] = {
        {"a blocks tileset of 32 x 32 tiles",
         [] {
             std::string tsx = fileBytes("tiled/DEMO-blocks.tsx");
             // The replaced text, tilewidth="16" tileheight="16", is 14 + 1 + 15 = 30 characters.
             tsx.replace(tsx.find("tilewidth=\"16\" tileheight=\"16\""), 30,
                         "tilewidth=\"32\" tileheight=\"32\"");
             writeBytes("tiled/DEMO-blocks.tsx", tsx);
         },
         "tileset \"DEMO-blocks\": its tiles are 32 x 32 pixels; blocks are 16 x 16"},
        {"a map of 32 x 32 tiles", [] { changeMap("tiled/DEMO.tmx", [](TiledMap& m) { m.tileWidth = 32; }); },
         "map: its tiles are 32 x 16 pixels"},
        {"a gid of a tileset the mission does not know",
         [] {
             changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
                 TiledTileset extra;
                 // The gid 70001 falls in this tileset, which starts at 70000, not in the blocks
                 // tileset.
                 extra.firstGid = 70000;
                 extra.name = "trees";
                 extra.tileWidth = extra.tileHeight = 16;
                 m.tilesets.push_back(extra);
                 // 3 * 37 + 4 is row 3, column 4 in a layer 37 cells wide, which the message gives
                 // as cell (4, 3).
                 layerNamed(m, "layer 2").cells[3 * 37 + 4] = 70001;
             });
         },
         "layer \"layer 2\", cell (4, 3): gid 70001 is a tile of the tileset \"trees\", not a block"},
        {"an actor's tile in a tile layer",
         [] { changeMap("tiled/DEMO.tmx", [](TiledMap& m) { layerNamed(m, "layer 1").cells[0] = 65540; }); },
         "layer \"layer 1\", cell (0, 0): gid 65540 is a tile of the tileset \"DEMO-actors\""},
        {"a list over its capacity",
         [] {
             changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
                 TiledLayer& stairs = layerNamed(m, "stairs");
                 // Copies the first stair until there are stairsCapacity + 1, which is 257 in the
                 // message.
                 while (stairs.objects.size() <= size_t(stairsCapacity))
                     stairs.objects.push_back(stairs.objects[0]);
             });
         },
         "layer \"stairs\": it holds 257 stairs; the editor holds at most 256"},
        {"a cell beyond the layer's own size",
         [] {
             changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
                 TiledLayer& layer = layerNamed(m, "layer 1");
                 // The layer's first property set to 30 makes the import report its size as 30 x
                 // 26, so cell (30, 0) falls outside.
                 layer.properties[0].value = "30";
             });
         },
         "layer \"layer 1\", cell (30, 0): it lies outside the layer's own size, 30 x 26 cells"},
        {"an unknown map property",
         [] {
             changeMap("tiled/DEMO.tmx",
                       [](TiledMap& m) { addProperty(&m.properties, "music", "string", "x"); });
         },
         "map: the property \"music\" means nothing to a mission"},
        {"a parameter that is not a number",
         [] {
             changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
                 for (TiledProperty& p : m.properties)
                     if (p.name == "BOMBS HARD") p.value = "many";
             });
         },
         "map: the property \"BOMBS HARD\" holds \"many\", not a whole number"},
        {"a closet name too long",
         [] {
             changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
                 for (TiledProperty& p : layerNamed(m, "closets").objects[0].properties)
                     if (p.name == "name") p.value = "SIXTEEN LETTERS!";
             });
         },
         "layer \"closets\", object 84: its name is 16 characters long"},
        {"a rotated actor",
         [] {
             changeMap("tiled/DEMO.tmx",
                       [](TiledMap& m) { layerNamed(m, "exact actors").objects[2].rotation = 90; });
         },
         "layer \"exact actors\", object "},
        {"a malformed TMX",
         [] {
             std::string tmx = fileBytes("tiled/DEMO.tmx");
             // Keeps the first half of the file, cutting the XML off partway.
             writeBytes("tiled/DEMO.tmx", tmx.substr(0, tmx.size() / 2));
         },
         "tiled/DEMO.tmx: not XML: "},
        {"an empty TMX", [] { writeBytes("tiled/DEMO.tmx", ""); },
         "tiled/DEMO.tmx: not XML: no element found at byte 0;"},
        {"a layer that is no mission's",
         [] { changeMap("tiled/DEMO.tmx", [](TiledMap& m) { m.layers[0].name = "ground"; }); },
         "layer \"ground\": it is not a layer of a mission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are restored before each change, so each case holds exactly one fault.
        writeBytes("tiled/DEMO.tmx", demoMap);
        writeBytes("tiled/DEMO-blocks.tsx", demoBlocks);
        c.change();
        CommandResult result = importTiled("tiled/DEMO.tmx", "missions/DEMO");
        // Status 1, the reason, and "nothing was written" must all appear, and the mission's files
        // must keep their bytes.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nothing was written"), std::string::npos) << result.err;
        EXPECT_EQ(missionBytes("missions/DEMO"), before);
    }
    // A read-only file of the mission is not replaced, and then none is.
    writeBytes("tiled/DEMO.tmx", demoMap);
    writeBytes("tiled/DEMO-blocks.tsx", demoBlocks);
    // Only the owner may read, so the file cannot be replaced; the import must then replace none
    // of the three files.
    std::filesystem::permissions("missions/DEMO.mis", std::filesystem::perms::owner_read);
    CommandResult readOnly = importTiled("tiled/DEMO.tmx", "missions/DEMO");
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_NE(readOnly.err.find("missions/DEMO.mis is read-only; nothing was written"), std::string::npos)
        << readOnly.err;
    EXPECT_EQ(missionBytes("missions/DEMO"), before);
}

TEST_F(TiledMissions, ObjectsAddedAndValuesOutOfRange) {
    std::filesystem::create_directories("tiled");
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    changeMap("tiled/DEMO.tmx", [](TiledMap& m) {
        // A copy of an actor moved to cell (3, 4); a new random location from a tile alone.
        TiledLayer& actors = layerNamed(m, "exact actors");
        // The copy gets a fresh id and a position 16 pixels per cell at (3, 4). With its
        // properties cleared, its type and direction must come from its tile alone.
        TiledObject copy = actors.objects[0];
        copy.id = m.nextObjectId++;
        copy.x = 3 * 16;
        copy.y = 4 * 16;
        copy.properties.clear();
        actors.objects.push_back(copy);
        TiledObject added;
        added.id = m.nextObjectId++;
        // A new random location given only a tile: type 46, which the check below looks for, at
        // (5, 6).
        added.gid = tiledActorsFirstGid + uint32_t(tiledActorTile(46, 3));
        added.x = 5 * 16;
        added.y = 6 * 16;
        layerNamed(m, "random locations").objects.push_back(added);
        for (TiledProperty& p : m.properties)
            if (p.name == "BOMBS HARD") p.value = "99";
    });
    CommandResult result = importTiled("tiled/DEMO.tmx", "missions/NEW");
    ASSERT_EQ(result.status, 0) << result.err;
    // What check says of the mission written: the value beyond the parameter page's range, and the
    // block set the editor will draw it with, the one its map names, as NEW has none of its own.
    EXPECT_NE(result.err.find("error: NEW.mis, parameter BOMBS HARD: 99 is outside 0..64"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("warning: NEW.blk: the mission's own block set is missing: the editor uses "
                              "DEMO.BLK, the block set its map names"),
              std::string::npos)
        << result.err;
    ToolMission back;
    std::string error;
    ASSERT_TRUE(loadToolMission("missions/NEW", &back, &error));
    const ToolMission demo = loadDemo();
    int32_t actors = 0;
    while (exactActorInUse(back.mission->exactActors[actors])) actors++;
    const ExactActor& first = demo.mission->exactActors[0];
    const ExactActor& copied = back.mission->exactActors[actors - 1];
    EXPECT_EQ(copied.x, 3);
    EXPECT_EQ(copied.y, 4);
    EXPECT_EQ(copied.type, first.type);
    EXPECT_EQ(copied.direction, first.direction);
    bool bazooka = false;
    for (const RandomLocation& r : back.mission->randomLocations)
        bazooka = bazooka || (r.type == 46 && r.x == 5 && r.y == 6);
    EXPECT_TRUE(bazooka);
    // The BOMBS HARD property lands in levelValues.bombs[3].
    EXPECT_EQ(back.mission->parameters.levelValues.bombs[3], 99);
    releaseToolMission(&back);
    // demo is const, so a copy is released instead.
    ToolMission release = demo;
    releaseToolMission(&release);
}

// Objects dragged off the grid in Tiled, as Tiled writes them (x="140"): each goes to the nearest cell,
// the one that holds most of it, as Tiled shows it, and the import names each one it placed so.
TEST_F(TiledMissions, ObjectsOffTheGridGoToTheNearestCellAndAreNamed) {
    std::filesystem::create_directories("tiled");
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    // Pixels off an actor's corner, and the cells it moves by: 12 pixels (a drag of about a cell that
    // Tiled saved at y = 140 from row 8) reach the next cell, 8 (halfway) go right and down.
    const struct {
        // Pixel offsets and the cell moves expected from them, with 16-pixel cells. Exactly
        // halfway (8) rounds right and down: dy -8 leaves the row unchanged.
        double dx, dy;
        int32_t cellsX, cellsY;
    } nudges[] = {{3, -5, 0, 0},  {-7, 7, 0, 0}, {12, -12, 1, -1},
                  {-9, 9, -1, 1}, {8, -8, 1, 0}, {0, 0, 0, 0}};
    // Six nudges, one per exact actor from the first on.
    const size_t count = sizeof nudges / sizeof nudges[0];
    std::vector<TiledObject> nudged;
    changeMap("tiled/DEMO.tmx", [&](TiledMap& m) {
        std::vector<TiledObject>& actors = layerNamed(m, "exact actors").objects;
        for (size_t i = 0; i < count; i++) {
            actors[i].x += nudges[i].dx;
            actors[i].y += nudges[i].dy;
            // The nudged copies keep the ids and pixel positions that the notes must print.
            nudged.push_back(actors[i]);
        }
        // A point and a rectangle too: the player's start and the server room's edges.
        TiledObject& start = layerNamed(m, "player start").objects[0];
        // 11 pixels right is past halfway and moves one column. 2 pixels up keeps the row.
        start.x += 11;
        start.y -= 2;
        TiledObject& room = layerNamed(m, "server room").objects[0];
        // The left edge moves out 5 pixels and stays. Adding 16 to the width puts the right edge
        // 16 - 5 = 11 pixels into the next cell, which it takes.
        room.x -= 5;
        room.width += 16;
    });
    CommandResult result = importTiled("tiled/DEMO.tmx", "missions/NEW");
    ASSERT_EQ(result.status, 0) << result.err;
    ToolMission back, demo = loadDemo();
    std::string error;
    ASSERT_TRUE(loadToolMission("missions/NEW", &back, &error));
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        const ExactActor& was = demo.mission->exactActors[i];
        const ExactActor& now = back.mission->exactActors[i];
        EXPECT_EQ(now.x, was.x + nudges[i].cellsX);
        EXPECT_EQ(now.y, was.y + nudges[i].cellsY);
        // tiledNumber formats each coordinate as the note prints it.
        const std::string said = "qarn-mission: note: actor " + std::to_string(nudged[i].id) + ": (" +
                                 tiledNumber(nudged[i].x) + ", " + tiledNumber(nudged[i].y) +
                                 ") is not on the grid: placed in cell (" + std::to_string(now.x) + ", " +
                                 std::to_string(now.y) + ")\n";
        // The note is expected only for nudged actors. The last nudge (0, 0) stays on the grid and
        // must get none.
        EXPECT_EQ(result.err.find(said) != std::string::npos, nudges[i].dx != 0) << said << result.err;
    }
    const MissionParameters& was = demo.mission->parameters;
    const MissionParameters& now = back.mission->parameters;
    EXPECT_EQ(now.startX, was.startX + 1);
    EXPECT_EQ(now.startY, was.startY);
    // The start is a point, so its note names one cell.
    EXPECT_NE(result.err.find(") is not on the grid: placed in cell (" + std::to_string(now.startX) + ", " +
                              std::to_string(now.startY) + ")"),
              std::string::npos)
        << result.err;
    // The room's left edge, 5 pixels out, stays; its right edge, 11 pixels into the next cell, takes it.
    EXPECT_EQ(now.serverRoomLeft, was.serverRoomLeft);
    EXPECT_EQ(now.serverRoomRight, was.serverRoomRight + 1);
    EXPECT_EQ(now.serverRoomTop, was.serverRoomTop);
    EXPECT_EQ(now.serverRoomBottom, was.serverRoomBottom);
    // The room is a rectangle, so its note names its corner cells.
    EXPECT_NE(result.err.find("is not on the grid: placed in cells (" + std::to_string(now.serverRoomLeft) +
                              ", " + std::to_string(now.serverRoomTop) + ") to (" +
                              std::to_string(now.serverRoomRight) + ", " +
                              std::to_string(now.serverRoomBottom) + ")"),
              std::string::npos)
        << result.err;
    // Both loaded missions are released.
    releaseToolMission(&back);
    releaseToolMission(&demo);
}

} // namespace
