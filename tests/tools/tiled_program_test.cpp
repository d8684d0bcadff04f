// qarn-mission's Tiled maps checked by Tiled itself: maps re-saved by tiled --export-map (as TMX and as
// JSON, in each layer encoding Tiled writes) import to the very same files, edits made in a map and
// re-saved by Tiled come back as exactly those edits, and tmxrasterizer draws the map as qarn-mission
// render does. Without Tiled the tests are skipped and say so, except on CI (CI=true), where a missing
// Tiled fails them: test.sh installs it.
#include "tests/tools/tiled_fixture.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/png/indexed_png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

bool tiledInstalled() {
    return ::access("/usr/bin/tiled", X_OK) == 0 && ::access("/usr/bin/tmxrasterizer", X_OK) == 0;
}

#define REQUIRE_TILED()                                                                                      \
    do {                                                                                                     \
        if (tiledInstalled()) break;                                                                         \
        if (onCi()) FAIL() << "Tiled is not installed (test.sh installs the Debian package tiled)";          \
        std::fprintf(stderr,                                                                                 \
                     "SKIPPED: Tiled is not installed (apt-get install tiled), so Tiled's own programs "     \
                     "cannot check qarn-mission's maps\n");                                                  \
        GTEST_SKIP() << "Tiled is not installed (apt-get install tiled)";                                    \
    } while (false)

// Runs one of Tiled's programs without a display; gives its exit status, its output in output.
int runTiledProgram(const std::string& arguments, std::string* output) {
    const std::string command = "QT_QPA_PLATFORM=offscreen " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t got;
    output->clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// tiled --export-map (or what command names) of a map to another format or file, as Tiled writes it.
void resave(const std::string& format, const std::string& from, const std::string& to,
            const std::string& command = "--export-map") {
    std::string output;
    ASSERT_EQ(runTiledProgram("tiled " + command + " " + format + " " + from + " " + to, &output), 0)
        << output;
    ASSERT_FALSE(fileBytes(to).empty()) << output;
}

class TiledPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
        std::filesystem::create_directories("tiled");
    }
    WorkingFolder folder;
};

TEST_F(TiledPrograms, MapsResavedByTiledImportToTheSameFiles) {
    REQUIRE_TILED();
    writeFullMission("FULL", 7);
    for (const char* mission : {"DEMO", "FULL"}) {
        SCOPED_TRACE(mission);
        const std::string map = std::string("tiled/") + mission + ".tmx";
        ASSERT_EQ(exportTiled(std::string("missions/") + mission, map).status, 0);
        const std::string original = missionBytes(std::string("missions/") + mission);
        // The tilesets as Tiled saves them when a designer changes a tile's properties.
        for (const char* tileset : {"-blocks.tsx", "-actors.tsx"}) {
            const std::string file = std::string("tiled/") + mission + tileset;
            resave("tsx", file, file, "--export-tileset");
        }
        for (const char* format : {"tmx", "json"}) {
            SCOPED_TRACE(format);
            const std::string resaved = std::string("tiled/resaved.") + format;
            resave(format, map, resaved);
            CommandResult imported = importTiled(resaved, "missions/BACK");
            ASSERT_EQ(imported.status, 0) << imported.err;
            EXPECT_EQ(missionBytes("missions/BACK"), original);
        }
    }
}

TEST_F(TiledPrograms, TiledReadsOurJsonMaps) {
    REQUIRE_TILED();
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmj").status, 0);
    resave("tmx", "tiled/DEMO.tmj", "tiled/resaved.tmx");
    CommandResult imported = importTiled("tiled/resaved.tmx", "missions/BACK");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(missionBytes("missions/BACK"), missionBytes("missions/DEMO"));
}

TEST_F(TiledPrograms, EveryLayerEncodingTiledWritesImports) {
    REQUIRE_TILED();
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    const std::string original = missionBytes("missions/DEMO");
    TiledMap map;
    std::string error;
    ASSERT_TRUE(readTmxMap(fileBytes("tiled/DEMO.tmx"), &map, &error)) << error;
    // Tiled keeps the encoding of the map it reads: each is written here and re-saved by Tiled.
    for (TiledEncoding encoding :
         {TiledEncoding::base64, TiledEncoding::base64Zlib, TiledEncoding::base64Gzip}) {
        for (TiledLayer& layer : map.layers) layer.encoding = encoding;
        writeBytes("tiled/encoded.tmx", writeTmxMap(map));
        for (const char* format : {"tmx", "json"}) {
            const std::string resaved = std::string("tiled/encoded-resaved.") + format;
            resave(format, "tiled/encoded.tmx", resaved);
            const std::string text = fileBytes(resaved);
            const std::string compression = encoding == TiledEncoding::base64Zlib   ? "zlib"
                                            : encoding == TiledEncoding::base64Gzip ? "gzip"
                                                                                    : "base64";
            EXPECT_NE(text.find(compression), std::string::npos) << format << " " << compression;
            CommandResult imported = importTiled(resaved, "missions/BACK");
            ASSERT_EQ(imported.status, 0) << imported.err;
            EXPECT_EQ(missionBytes("missions/BACK"), original) << format << " " << compression;
        }
    }
}

TEST_F(TiledPrograms, EditsMadeInTiledComeBackAsThoseEdits) {
    REQUIRE_TILED();
    ASSERT_EQ(exportTiled("missions/DEMO", "tiled/DEMO.tmx").status, 0);
    resave("tmx", "tiled/DEMO.tmx", "tiled/edited.tmx");
    // The edits a designer makes in Tiled, made in the map as Tiled wrote it.
    TiledMap map;
    std::string error;
    ASSERT_TRUE(readTmxMap(fileBytes("tiled/edited.tmx"), &map, &error)) << error;
    for (TiledLayer& layer : map.layers) {
        if (layer.name == "layer 1") layer.cells[size_t(10) * size_t(layer.width) + 6] = 5; // a cell
        if (layer.name == "exact actors") { // an actor moved, a little off the grid, as designers drag
            layer.objects[1].x += 3 * 16 + 5;
            layer.objects[1].y += 16 - 6;
        }
        if (layer.name == "random locations") { // a location added from the actors tileset
            TiledObject added = layer.objects[0];
            added.id = map.nextObjectId++;
            // Tiled numbers the tilesets' gids anew when it saves: the actors follow the blocks' tiles.
            added.gid = map.tilesets[1].firstGid + 40 * 8; // an UZI
            added.x = 12 * 16;
            added.y = 20 * 16;
            layer.objects.push_back(added);
        }
        if (layer.name == "closets")
            for (TiledProperty& p : layer.objects[0].properties)
                if (p.name == "name") p.value = "RENAMED";
    }
    for (TiledProperty& p : map.properties)
        if (p.name == "RANDOM UZIS HARD") p.value = "9"; // a parameter
    writeBytes("tiled/edited.tmx", writeTmxMap(map));
    resave("tmx", "tiled/edited.tmx", "tiled/final.tmx");
    // And a block's flags, in the tileset as Tiled saves it.
    TiledTileset blocks;
    ASSERT_TRUE(readTsxTileset(fileBytes("tiled/DEMO-blocks.tsx"), &blocks, &error)) << error;
    for (TiledTile& tile : blocks.tiles)
        if (tile.id == 4) tile.properties[0].value = "WALL OBST";
    writeBytes("tiled/DEMO-blocks.tsx", writeTsxTileset(blocks));
    resave("tsx", "tiled/DEMO-blocks.tsx", "tiled/DEMO-blocks.tsx", "--export-tileset");
    CommandResult imported = importTiled("tiled/final.tmx", "missions/EDITED");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("is not on the grid: placed in cell"), std::string::npos) << imported.err;
    writeBytes("missions/EDITED.blk", fileBytes("missions/DEMO.blk"));

    CommandResult diff = runCaptured([](std::FILE* out, std::FILE* err) {
        return runDiff({"missions/DEMO", "missions/EDITED", "", ""}, out, err);
    });
    ASSERT_EQ(diff.status, 1) << diff.err;
    ToolMission demo = loadDemo();
    const ExactActor moved = demo.mission->exactActors[1];
    const NetworkCloset closet = demo.mission->closets[0];
    const uint16_t cell = demo.mission->layers[0].cells[10 * 37 + 6];
    const int32_t uzis = demo.mission->parameters.levelValues.randomUzis[3];
    const std::string actor = "{\"x\": " + std::to_string(moved.x) + ", \"y\": " + std::to_string(moved.y) +
                              ", \"type\": " + std::to_string(moved.type) +
                              ", \"direction\": " + std::to_string(moved.direction) + "}";
    const std::string actorMoved = "{\"x\": " + std::to_string(moved.x + 3) +
                                   ", \"y\": " + std::to_string(moved.y + 1) +
                                   ", \"type\": " + std::to_string(moved.type) +
                                   ", \"direction\": " + std::to_string(moved.direction) + "}";
    const std::string expected =
        "map.layers[0].cells (layer 1): 1 cell in 1 rectangle\n  (6, 10): " + std::to_string(cell) +
        " -> 5\n" + "blockInfo: the flags of blocks 5 changed\n" +
        "mission.parameters.levelValues.randomUzis[HARD]: " + std::to_string(uzis) + " -> 9\n" +
        "mission.closets: - {\"x\": " + std::to_string(closet.x) + ", \"y\": " + std::to_string(closet.y) +
        ", \"animated\": " + std::to_string(closet.animated) + ", \"name\": \"" + closet.name + "\"";
    releaseToolMission(&demo);
    // Exactly these changes, and nothing else.
    EXPECT_EQ(diff.out.substr(0, expected.size()), expected) << diff.out;
    for (const std::string& line :
         {"mission.closets: + {\"x\": " + std::to_string(closet.x) + ", \"y\": " + std::to_string(closet.y),
          std::string("\"name\": \"RENAMED\""), "mission.exactActors: - " + actor,
          "mission.exactActors: + " + actorMoved, std::string("mission.randomLocations (UZI): + [12, 20]")})
        EXPECT_NE(diff.out.find(line), std::string::npos) << line << "\n" << diff.out;
    size_t lines = 0;
    for (char c : diff.out) lines += c == '\n';
    EXPECT_EQ(lines, 9u) << diff.out;
}

// The pixels of a PNG as RGB, fully transparent ones as black (our pictures' colour 0).
std::vector<uint8_t> rgbOf(const std::string& path, uint32_t* width, uint32_t* height) {
    PngPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path.c_str(), &picture, 1 << 26, &error)) << error;
    *width = picture.width;
    *height = picture.height;
    std::vector<uint8_t> rgb(size_t(picture.width) * picture.height * 3);
    for (size_t i = 0; i < size_t(picture.width) * picture.height; i++)
        for (size_t c = 0; c < 3; c++) rgb[i * 3 + c] = picture.rgba[i * 4 + 3] ? picture.rgba[i * 4 + c] : 0;
    return rgb;
}

TEST_F(TiledPrograms, TmxrasterizerDrawsWhatRenderDraws) {
    REQUIRE_TILED();
    // Tiled marks a cell whose tile the tileset lacks, where the editor draws nothing: the cells here
    // hold blocks or nothing, and the layers their own scroll divisors (which neither draws).
    writeFullMission("FULL", 11, 96, false);
    for (const char* mission : {"DEMO", "FULL"}) {
        SCOPED_TRACE(mission);
        const std::string map = std::string("tiled/") + mission + ".tmx";
        ASSERT_EQ(exportTiled(std::string("missions/") + mission, map).status, 0);
        std::string output;
        ASSERT_EQ(runTiledProgram("tmxrasterizer --show-layer 'layer 1' --show-layer 'layer 2' " + map +
                                      " tiled/tiled.png",
                                  &output),
                  0)
            << output;
        RenderOptions render;
        render.mission = std::string("missions/") + mission;
        render.output = "tiled/ours.png";
        CommandResult rendered =
            runCaptured([&](std::FILE*, std::FILE* err) { return runRender(render, err); });
        ASSERT_EQ(rendered.status, 0) << rendered.err;
        uint32_t tiledWidth, tiledHeight, ourWidth, ourHeight;
        const std::vector<uint8_t> tiled = rgbOf("tiled/tiled.png", &tiledWidth, &tiledHeight);
        const std::vector<uint8_t> ours = rgbOf("tiled/ours.png", &ourWidth, &ourHeight);
        EXPECT_EQ(tiledWidth, ourWidth);
        EXPECT_EQ(tiledHeight, ourHeight);
        EXPECT_TRUE(tiled == ours) << "the pictures differ";
    }
    // The actors too: Tiled draws each actor's tile where the editor draws its picture.
    std::string output;
    ASSERT_EQ(
        runTiledProgram("tmxrasterizer --show-layer 'layer 1' --show-layer 'layer 2' --show-layer 'random "
                        "locations' --show-layer 'exact actors' tiled/DEMO.tmx tiled/tiled.png",
                        &output),
        0)
        << output;
    RenderOptions render;
    render.mission = "missions/DEMO";
    render.output = "tiled/ours.png";
    render.overlays = {"random", "actors"};
    ASSERT_EQ(runCaptured([&](std::FILE*, std::FILE* err) { return runRender(render, err); }).status, 0);
    uint32_t w, h;
    EXPECT_TRUE(rgbOf("tiled/tiled.png", &w, &h) == rgbOf("tiled/ours.png", &w, &h)) << "the actors differ";
}

} // namespace
