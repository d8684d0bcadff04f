// qarn-mission: the level designers' command-line companion to the editor. The argument parser's
// exceptions stay here, at the program's edge, and become a message and an exit status.
#include "tools/mission_tool/commands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

namespace {

int run(int argc, char** argv) {
    CLI::App app{
        "qarn-mission: check, show, render, diff and convert QARN missions, and edit them in Tiled.\n"
        "A MISSION is a path without extension (missions/DEMO); the data folder is found beside\n"
        "the missions folder unless --data names it."};
    app.require_subcommand(1);
    app.set_version_flag("--version", "qarn-mission " QARN_VERSION);

    std::string mission, second, output, png, data, json, image;
    bool asJson = false;
    int32_t transparent = -1;
    RenderOptions render;

    CLI::App* info = app.add_subcommand("info", "layer sizes, block set, object counts and parameters");
    info->add_option("MISSION", mission, "mission path without extension")->required();

    CLI::App* check = app.add_subcommand("check", "every problem the game would meet; exit 0 clean, 1 "
                                                  "warnings, 2 errors");
    check->add_option("MISSION", mission, "mission path without extension")->required();
    check->add_flag("--json", asJson, "the findings as JSON");

    CLI::App* draw = app.add_subcommand("render", "the whole map as an indexed PNG");
    draw->add_option("MISSION", render.mission, "mission path without extension")->required();
    draw->add_option("-o,--output", render.output, "the PNG to write")->required();
    draw->add_option("--layers", render.layers, "layers to draw, bottom first (1 to 4)")
        ->delimiter(',')
        ->check(CLI::Range(1, 4));
    draw->add_option("--overlay", render.overlays, "markers to draw over the map")
        ->delimiter(',')
        ->check(CLI::IsMember({"actors", "random", "stairs", "closets", "lifts", "flags"}));
    draw->add_option("--scale", render.scale, "pixels per map pixel")->check(CLI::Range(1, 8));
    draw->add_option("--data", render.data, "the data folder (palette and sprite banks)");

    CLI::App* dump = app.add_subcommand("dump", "the mission's files as JSON, for diffs and reviews");
    dump->add_option("MISSION", mission, "mission path without extension")->required();
    dump->add_option("-o,--output", output, "the JSON file to write (standard output without)");

    CLI::App* load = app.add_subcommand("load", "writes a mission's files from the JSON of dump");
    load->add_option("FILE", json, "the JSON file")->required();
    load->add_option("MISSION", mission, "mission path without extension")->required();

    CLI::App* diff = app.add_subcommand("diff", "what changed between two missions; exit 0 same, 1 "
                                                "different, 2 trouble");
    diff->add_option("MISSION_A", mission, "the first mission")->required();
    diff->add_option("MISSION_B", second, "the second mission")->required();
    diff->add_option("--png", png, "also a picture of B's map with the changed cells marked");
    diff->add_option("--data", data, "the data folder (palette and sprite banks) for --png");

    CLI::App* pack = app.add_subcommand("pack-blocks", "a PNG sheet of 16 x 16 tiles to a block set");
    pack->add_option("IMAGE", image, "the PNG sheet")->required();
    pack->add_option("-o,--output", output, "the block set to write")->required();
    pack->add_option("--transparent", transparent, "the palette index that is transparent")
        ->check(CLI::Range(0, 255));
    bool nearest = false;
    pack->add_flag("--nearest", nearest, "colours not in the palette take the nearest one (no dithering)");
    pack->add_option("--data", data,
                     "the data folder (palette) when it is not beside the block set's folder");

    CLI::App* unpack = app.add_subcommand("unpack-blocks", "a block set to a PNG sheet of its tiles");
    unpack->add_option("BLOCKS", image, "the block set (.blk)")->required();
    unpack->add_option("-o,--output", output, "the PNG to write")->required();
    unpack->add_option("--data", data,
                       "the data folder (palette) when it is not beside the block set's folder");

    CLI::App* palette = app.add_subcommand("palette", "the game's palette for paint programs: FILE.gpl "
                                                      "(GIMP) and FILE.png (a swatch)");
    palette->add_option("-o,--output", output, "the files to write: FILE.gpl and FILE.png")->required();
    palette->add_option("--data", data, "the data folder (palette); data in the current folder without");

    CLI::App* exportTiled = app.add_subcommand("export-tiled", "the mission as a map of the Tiled editor");
    exportTiled->add_option("MISSION", mission, "mission path without extension")->required();
    exportTiled->add_option("-o,--output", output, "the map to write: NAME.tmx (or NAME.tmj, NAME.json)")
        ->required();
    exportTiled->add_option("--data", data, "the data folder (palette and sprite banks)");

    CLI::App* importTiled =
        app.add_subcommand("import-tiled", "a map of the Tiled editor back to the mission");
    importTiled->add_option("FILE", json, "the map: NAME.tmx (or NAME.tmj, NAME.json)")->required();
    importTiled->add_option("MISSION", mission, "mission path without extension")->required();
    bool withBlocks = false;
    importTiled->add_flag("--blocks", withBlocks, "also the .blk, packed from the blocks tileset's picture");
    importTiled->add_option("--data", data, "the data folder (palette) for --blocks");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return exitUsage;
    }

    if (info->parsed()) return runInfo(mission, stdout, stderr);
    if (check->parsed()) return runCheck(mission, asJson, stdout, stderr);
    if (draw->parsed()) return runRender(render, stderr);
    if (dump->parsed()) return runDump(mission, output, stdout, stderr);
    if (load->parsed()) return runLoad(json, mission, stderr);
    if (diff->parsed()) return runDiff(mission, second, png, data, stdout, stderr);
    if (pack->parsed()) return runPackBlocks(image, output, transparent, nearest, data, stderr);
    if (palette->parsed()) return runPalette(output, data, stderr);
    if (unpack->parsed()) return runUnpackBlocks(image, output, data, stderr);
    if (exportTiled->parsed()) return runExportTiled(mission, output, data, stderr);
    if (importTiled->parsed()) return runImportTiled(json, mission, withBlocks, data, stderr);
    return exitUsage;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qarn-mission: %s\n", e.what());
        return exitFailed;
    }
}
