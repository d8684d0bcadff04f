// qarn-mission: the level designers' command-line companion to the editor. A table of the commands,
// each with its options; the argument parser's exceptions stay here, at the program's edge, and become a
// message and an exit status.
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/map_picture.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

namespace {

// The options of every command; the parser fills the one of the command given.
struct AllOptions {
    // All option structs exist at once so that every subcommand's options can be bound before
    // parsing. After parsing, only the struct of the parsed command holds values.
    InfoOptions info;
    CheckOptions check;
    RenderOptions render;
    DumpOptions dump;
    LoadOptions load;
    DiffOptions diff;
    PackBlocksOptions packBlocks;
    UnpackBlocksOptions unpackBlocks;
    PaletteOptions palette;
    ExportTiledOptions exportTiled;
    ImportTiledOptions importTiled;
};

// addOptions binds a subcommand's arguments into its own member of the shared AllOptions. run
// receives the whole AllOptions and reads only that member. A command's position in commands must
// match its parser's position, because the dispatch after parsing pairs them by index.
struct Command {
    const char* name;
    const char* help;
    void (*addOptions)(CLI::App& command, AllOptions& options);
    int (*run)(const AllOptions& options, std::FILE* out, std::FILE* err);
};

// This help text is shared by every positional MISSION argument.
constexpr const char* missionHelp = "mission path without extension";

// The --overlay choices are built from the same table that overlayNamed searches, so every
// accepted name maps back to a nonzero overlay bit.
std::vector<std::string> overlayChoices() {
    std::vector<std::string> names;
    for (const MapOverlayName& overlay : mapOverlayNames) names.push_back(overlay.name);
    return names;
}

// In the order of the help's list.
const Command commands[] = {
    {"info", "layer sizes, block set, object counts and parameters",
     [](CLI::App& c, AllOptions& o) { c.add_option("MISSION", o.info.mission, missionHelp)->required(); },
     [](const AllOptions& o, std::FILE* out, std::FILE* err) { return runInfo(o.info, out, err); }},
    {"check", "every problem the game would meet; exit 0 clean, 1 warnings or errors",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("MISSION", o.check.mission, missionHelp)->required();
         // A flag, so --json takes no value and only sets the bool.
         c.add_flag("--json", o.check.json, "the findings as JSON");
     },
     [](const AllOptions& o, std::FILE* out, std::FILE* err) { return runCheck(o.check, out, err); }},
    {"render", "the whole map as an indexed PNG",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("MISSION", o.render.mission, missionHelp)->required();
         c.add_option("-o,--output", o.render.output, "the PNG to write")->required();
         // With the ',' delimiter, "--layers 1,3" gives two values, each checked to lie in 1..4.
         // The drawing code indexes layers as value - 1 and draws them in the order given.
         c.add_option("--layers", o.render.layers, "layers to draw, bottom first (1 to 4)")
             ->delimiter(',')
             ->check(CLI::Range(1, 4));
         c.add_option("--overlay", o.render.overlays, "markers to draw over the map")
             ->delimiter(',')
             ->check(CLI::IsMember(overlayChoices()));
         // Scale is capped at 8 here. The picture code also refuses any side that would exceed one
         // million pixels after scaling.
         c.add_option("--scale", o.render.scale, "pixels per map pixel")->check(CLI::Range(1, 8));
         c.add_option("--data", o.render.data, "the data folder (palette and sprite banks)");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runRender(o.render, err); }},
    {"dump", "the mission's files as JSON, for diffs and reviews",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("MISSION", o.dump.mission, missionHelp)->required();
         // When -o is left out, runDump writes the JSON to standard output.
         c.add_option("-o,--output", o.dump.output, "the JSON file to write (standard output without)");
     },
     [](const AllOptions& o, std::FILE* out, std::FILE* err) { return runDump(o.dump, out, err); }},
    {"load", "writes a mission's files from the JSON of dump",
     [](CLI::App& c, AllOptions& o) {
         // The JSON comes first and the mission second, the reverse of dump's argument order.
         c.add_option("FILE", o.load.json, "the JSON file")->required();
         c.add_option("MISSION", o.load.mission, missionHelp)->required();
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runLoad(o.load, err); }},
    {"diff", "what changed between two missions; exit 0 same, 1 different or trouble",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("MISSION_A", o.diff.a, "the first mission")->required();
         c.add_option("MISSION_B", o.diff.b, "the second mission")->required();
         // The PNG is only written when a path is given.
         c.add_option("--png", o.diff.png, "also a picture of B's map with the changed cells marked");
         c.add_option("--data", o.diff.data, "the data folder (palette and sprite banks) for --png");
     },
     [](const AllOptions& o, std::FILE* out, std::FILE* err) { return runDiff(o.diff, out, err); }},
    {"pack-blocks", "a PNG sheet of 16 x 16 tiles to a block set",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("IMAGE", o.packBlocks.image, "the PNG sheet")->required();
         c.add_option("-o,--output", o.packBlocks.output, "the block set to write")->required();
         // A palette index, so the range is that of a byte.
         c.add_option("--transparent", o.packBlocks.transparent, "the palette index that is transparent")
             ->check(CLI::Range(0, 255));
         c.add_flag("--nearest", o.packBlocks.nearest,
                    "colours not in the palette take the nearest one (no dithering)");
         c.add_option("--data", o.packBlocks.data,
                      "the data folder (palette) when it is not beside the block set's folder");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runPackBlocks(o.packBlocks, err); }},
    {"unpack-blocks", "a block set to a PNG sheet of its tiles",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("BLOCKS", o.unpackBlocks.blocks, "the block set (.blk)")->required();
         c.add_option("-o,--output", o.unpackBlocks.output, "the PNG to write")->required();
         c.add_option("--data", o.unpackBlocks.data,
                      "the data folder (palette) when it is not beside the block set's folder");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runUnpackBlocks(o.unpackBlocks, err); }},
    {"palette", "the game's palette for paint programs: FILE.gpl (GIMP) and FILE.png (a swatch)",
     [](CLI::App& c, AllOptions& o) {
         // One base name gives both outputs, FILE.gpl and FILE.png.
         c.add_option("-o,--output", o.palette.output, "the files to write: FILE.gpl and FILE.png")
             ->required();
         c.add_option("--data", o.palette.data,
                      "the data folder (palette); data in the current folder without");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runPalette(o.palette, err); }},
    {"export-tiled", "the mission as a map of the Tiled editor",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("MISSION", o.exportTiled.mission, missionHelp)->required();
         // The extension chosen among .tmx, .tmj and .json picks the map format.
         c.add_option("-o,--output", o.exportTiled.output,
                      "the map to write: NAME.tmx (or NAME.tmj, NAME.json)")
             ->required();
         c.add_option("--data", o.exportTiled.data, "the data folder (palette and sprite banks)");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runExportTiled(o.exportTiled, err); }},
    {"import-tiled", "a map of the Tiled editor back to the mission",
     [](CLI::App& c, AllOptions& o) {
         c.add_option("FILE", o.importTiled.file, "the map: NAME.tmx (or NAME.tmj, NAME.json)")->required();
         c.add_option("MISSION", o.importTiled.mission, missionHelp)->required();
         // Without --blocks, only the mission's files are written from the Tiled map.
         c.add_flag("--blocks", o.importTiled.blocks,
                    "also the .blk, packed from the blocks tileset's picture");
         c.add_option("--data", o.importTiled.data, "the data folder (palette) for --blocks");
     },
     [](const AllOptions& o, std::FILE*, std::FILE* err) { return runImportTiled(o.importTiled, err); }},
};

int run(int argc, char** argv) {
    CLI::App app{
        "qarn-mission: check, show, render, diff and convert QARN missions, and edit them in Tiled.\n"
        "A MISSION is a path without extension (missions/DEMO); the data folder is found beside\n"
        "the missions folder unless --data names it."};
    // Exactly one subcommand must be given, so parsing fails with a usage error when none or
    // several are named.
    app.require_subcommand(1);
    // QARN_VERSION is joined to the text by string-literal concatenation, so it must expand to a
    // string literal.
    app.set_version_flag("--version", "qarn-mission " QARN_VERSION);

    AllOptions options;
    std::vector<CLI::App*> parsers;
    // Parsers are appended in the same order as commands, so index i in both refers to the same
    // command.
    for (const Command& command : commands) {
        parsers.push_back(app.add_subcommand(command.name, command.help));
        command.addOptions(*parsers.back(), options);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the parse error. Its returned code is dropped so that every parse
        // failure ends with exitUsage.
        app.exit(e);
        return exitUsage;
    }

    // The parsed flag of each subcommand is checked in order, and the first parsed one runs with
    // the real standard streams.
    for (size_t i = 0; i < parsers.size(); i++)
        if (parsers[i]->parsed()) return commands[i].run(options, stdout, stderr);
    // Reached only when no subcommand reports itself parsed.
    return exitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Any std::exception that escapes a command, for example a failed allocation, becomes a
    // message and exitFailed rather than ending the program uncaught.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        complain(stderr, "%s", e.what());
        return exitFailed;
    }
}
