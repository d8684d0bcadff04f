// export-tiled MISSION -o DIR/NAME.tmx and import-tiled FILE MISSION [--blocks]: a mission to a map of
// the Tiled editor with its tilesets and pictures, and such a map, as Tiled writes it back, to the
// mission's files. Each writes all its files together, atomically, or none.
#include "mission/mission_files.h"
#include "platform/atomic_file.h"
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/data_files.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/mission_checks.h"
#include "tools/mission_tool/tiled_actor_sheet.h"
#include "tools/mission_tool/tiled_export.h"
#include "tools/mission_tool/tiled_file_limits.h"
#include "tools/mission_tool/tiled_import.h"
#include "tools/mission_tool/tiled_json.h"
#include "tools/mission_tool/tiled_tmx.h"
#include "tools/mission_tool/tool_files.h"

namespace {

// One file of an export: its path and its whole contents, held in memory until every file is
// ready.
struct OutputFile {
    std::string path, bytes;
};

// What the files written are called in a complaint.
std::string outputsText(const std::string& first) {
    // Names only the first file; the others are counted as "the files beside it".
    return first + " and the files beside it";
}

// Every output of export-tiled goes through here: all files replaced together, or none.
bool writeOutputs(const std::vector<OutputFile>& outputs, const std::vector<std::string>& inputs,
                  std::FILE* err) {
    std::vector<std::string> paths;
    for (const OutputFile& output : outputs) paths.push_back(output.path);
    if (!outputsMayBeWritten(paths, inputs, err)) return false;
    // The pieces point into the strings of outputs, so outputs must outlive the replace call.
    std::vector<FilePiece> pieces(outputs.size());
    std::vector<NewFile> files(outputs.size());
    for (size_t i = 0; i < outputs.size(); i++) {
        pieces[i] = {outputs[i].bytes.data(), outputs[i].bytes.size()};
        files[i] = {outputs[i].path.c_str(), &pieces[i], 1};
    }
    // outputs[0] is the map, named in the message; exportFiles fills five entries, the map first.
    return replaceFilesOfCommand(files.data(), int32_t(files.size()), outputsText(outputs[0].path), err);
}

std::string folderOf(const std::string& path) {
    // The slash is kept so the result can prefix a file name: "maps/a.tmx" gives "maps/", and
    // "a.tmx" gives "".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string stemOf(const std::string& path) {
    const std::string last = lastComponent(path);
    // Only the last dot of the last component is cut: "maps/a.b.tmx" gives "a.b".
    const size_t dot = last.find_last_of('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

bool isTiledMapName(const std::string& path) {
    return hasExtension(path, ".tmx") || hasExtension(path, ".tmj") || hasExtension(path, ".json");
}

std::string colourText(const PngColours colours, int32_t index) {
    // "#rrggbb" is seven characters, plus the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colours[index][0], colours[index][1],
                  colours[index][2]);
    return text;
}

// The sheet's tiles after the last block drawn see-through, as the editor draws a number above the
// block count: with the index the sheet marks transparent, or one that no block uses.
void clearTilesAfterLastBlock(BlockSheet* sheet) {
    // Only whole blocks count as tiles. Example: a sheet 64 x 32 of 16 x 16 blocks has 4 columns
    // and 8 tiles; with blockCount 5, tiles 5 to 7 are cleared.
    const uint32_t columns = sheet->width / sheet->blockWidth,
                   tiles = columns * (sheet->height / sheet->blockHeight);
    if (sheet->blockCount >= tiles) return;
    // Maps a pixel index to its tile number, row by row: pixel (x, y) lies in tile y / blockHeight
    // * columns + x / blockWidth.
    auto tileOf = [&](size_t pixel) {
        const uint32_t x = uint32_t(pixel % sheet->width), y = uint32_t(pixel / sheet->width);
        return y / sheet->blockHeight * columns + x / sheet->blockWidth;
    };
    // With no transparent index yet, the lowest index that no real block's pixels use is picked
    // and stored in the sheet, so encoding marks it transparent.
    if (sheet->transparentIndex < 0) {
        bool used[256] = {};
        for (size_t i = 0; i < sheet->pixels.size(); i++)
            if (tileOf(i) < sheet->blockCount) used[sheet->pixels[i]] = true;
        for (int32_t i = 0; i < 256 && sheet->transparentIndex < 0; i++)
            if (!used[i]) sheet->transparentIndex = i;
        if (sheet->transparentIndex < 0) return; // every colour is a block's: the tiles stay colour 0
    }
    for (size_t i = 0; i < sheet->pixels.size(); i++)
        if (tileOf(i) >= sheet->blockCount) sheet->pixels[i] = uint8_t(sheet->transparentIndex);
}

// What an export reads: the mission's files, the palette and the sprite banks.
std::vector<std::string> exportInputs(const ToolMission& tool, const std::string& data) {
    std::vector<std::string> inputs = missionInputs(tool);
    for (const std::string& input : drawingInputs(data)) inputs.push_back(input);
    return inputs;
}

// The pictures and texts of an export, once the mission, its block set and the banks are loaded.
bool exportFiles(const ToolMission& tool, const std::string& output, const PngColours colours,
                 std::vector<OutputFile>* outputs, std::string* error) {
    BlockSheet blocks;
    ActorSheet actors;
    // Both pictures come from data loaded beforehand: the block sheet from the loaded block set,
    // the actor sheet from the sprite banks in force.
    if (!sheetFromBlockSet(&blocks, error) || !drawActorSheet(&actors, error)) return false;
    // Cleared before the map is built and the picture encoded, so both see the same transparent
    // index.
    clearTilesAfterLastBlock(&blocks);
    const std::string name = stemOf(output), folder = folderOf(output);
    TiledMissionMap tiled;
    // The map's background is palette index 0 written as "#rrggbb".
    if (!tiledMapOfMission(*tool.mission, tool.load.blockInfo.opened, name, blocks, actors,
                           colourText(colours, 0), &tiled, error))
        return false;
    std::string blocksPng, actorsPng;
    const std::vector<PngText> texts = {
        {blockCountKey, std::to_string(blocks.blockCount)},
        {blockSizeKey, std::to_string(blocks.blockWidth) + "x" + std::to_string(blocks.blockHeight)}};
    if (!encodeIndexedPng(blocks.pixels.data(), blocks.width, blocks.height, colours, blocks.transparentIndex,
                          texts, &blocksPng, error) ||
        !encodeIndexedPng(actors.pixels.data(), actors.width, actors.height, colours, actors.transparentIndex,
                          {}, &actorsPng, error))
        return false;
    // Every accepted name other than .tmx (.tmj or .json) is written as Tiled's JSON map.
    const bool json = !hasExtension(output, ".tmx");
    *outputs = {{output, json ? writeJsonMap(tiled.map) : writeTmxMap(tiled.map)},
                {folder + tiledBlocksTilesetFile(name), writeTsxTileset(tiled.blocks)},
                {folder + tiledBlocksImageFile(name), blocksPng},
                {folder + tiledActorsTilesetFile(name), writeTsxTileset(tiled.actors)},
                {folder + tiledActorsImageFile(name), actorsPng}};
    return true;
}

// The block set packed from the blocks tileset's picture, and its block count.
bool packTilesetPicture(const std::string& image, const std::string& data, const std::string& base,
                        std::string* blockSetFile, int32_t* count, std::FILE* err) {
    PngColours colours;
    std::string error;
    // The palette comes from the data folder found for the mission's base path.
    if (!readDataPalette(dataFolderFor(base, data), colours, err)) return false;
    PngPicture picture;
    std::vector<std::string> problems;
    if (!readPng(image.c_str(), &picture, sheetPixelLimit, &error) ||
        !packSheet(picture, colours, -1, blockSetFile, &problems, &error)) {
        for (const std::string& problem : problems)
            std::fprintf(err, "%s: %s\n", image.c_str(), problem.c_str());
        complain(err, "%s: %s; nothing was written", image.c_str(), error.c_str());
        return false;
    }
    // The block count is read from the packed file's first four bytes as a little-endian 32-bit
    // number.
    const auto* header = reinterpret_cast<const uint8_t*>(blockSetFile->data());
    *count = int32_t(uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                     uint32_t(header[3]) << 24);
    return true;
}

// What check says of the mission as written, loaded as the editor loads it: its values outside the
// editor's ranges, its objects off the map, and the block set the editor will draw it with (its own, or
// the one its map names). Reported; the files are written all the same.
void reportChecks(const std::string& base, std::FILE* err) {
    HeldMission held;
    std::string error;
    // If the written mission cannot be loaded, nothing is reported; the files stay written.
    if (!loadToolMission(base, &held.tool, &error)) return;
    // Each finding is printed on its own line; findings never change the exit status.
    for (const Finding& f : checkMission(held.tool)) std::fprintf(err, "%s\n", findingLine(f).c_str());
}

} // namespace

int runExportTiled(const ExportTiledOptions& options, std::FILE* err) {
    const std::string &base = options.mission, &output = options.output;
    // The name is checked before anything is loaded, so a wrong extension is a usage error.
    if (!isTiledMapName(output)) {
        complain(err, "the map to write must end in .tmx (or .tmj, .json), not %s", output.c_str());
        return exitUsage;
    }
    HeldMission held;
    const ToolMission& tool = held.tool;
    std::string error;
    if (!loadToolMission(base, &held.tool, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    HeldSpriteBanks banks;
    PngColours colours;
    const std::string folder = dataFolderFor(base, options.data);
    // The map and the parameters are needed; a missing .inf does not stop the export.
    if (!tool.load.map.opened || !tool.load.missionRead) {
        complain(err, "export-tiled needs both %s.map and %s.mis", base.c_str(), base.c_str());
        return exitFailed;
    }
    // A missing block set and one that does not read cleanly are told apart, since the map's tiles
    // are drawn from it.
    if (!tool.load.blockSetLoaded) {
        complain(err, "%s.blk %s: the map's tiles are its blocks", base.c_str(),
                 tool.load.blockSetOpened ? "does not read cleanly" : "is missing");
        return exitFailed;
    }
    if (!readDataPalette(folder, colours, err)) return exitFailed;
    // Every bank must load, since the actor sheet draws every actor type from them.
    if (loadEditorSpriteBanks(spriteBankFolder(folder).c_str()) != editorSpriteBankCount) {
        complain(err, "cannot load the sprite banks of %s, whose actor pictures the map shows",
                 folder.c_str());
        return exitFailed;
    }
    std::vector<OutputFile> outputs;
    // Every file is built in memory before any folder is made or file written, so a failure here
    // leaves the disk untouched.
    if (!exportFiles(tool, output, colours, &outputs, &error)) {
        complain(err, "%s: %s; nothing was written", base.c_str(), error.c_str());
        return exitFailed;
    }
    // The output folder is made first, then all five files are replaced together.
    if (!makeOutputFolder(output, err) || !writeOutputs(outputs, exportInputs(tool, folder), err))
        return exitFailed;
    return exitDone;
}

int runImportTiled(const ImportTiledOptions& options, std::FILE* err) {
    const std::string &file = options.file, &base = options.mission;
    if (!isTiledMapName(file)) {
        complain(err, "the map to read must end in .tmx (or .tmj, .json), not %s", file.c_str());
        return exitUsage;
    }
    TiledMap map;
    std::string error;
    // openTiledFileWithinLimit is passed as the way to open the files to read.
    if (!readTiledMapFile(file, openTiledFileWithinLimit, &map, &error)) {
        complain(err, "%s: %s; nothing was written", file.c_str(), error.c_str());
        return exitFailed;
    }
    std::string blockSetFile;
    // Stays -1 when no block set is packed; missionOfTiledMap receives it either way.
    int32_t blockCount = -1;
    if (options.blocks) {
        const TiledTileset* tileset = tilesetOfGid(map, 1);
        // The tileset at gid 1 must begin there and have a picture; otherwise nothing is written.
        if (!tileset || tileset->firstGid != 1 || tileset->image.source.empty()) {
            complain(err, "%s: no blocks tileset with a picture at gid 1 to pack; nothing was written",
                     file.c_str());
            return exitFailed;
        }
        // A path with a leading '/' is taken as it is; any other is taken from the map's folder.
        const std::string image =
            tileset->image.source[0] == '/' ? tileset->image.source : folderOf(file) + tileset->image.source;
        if (!packTilesetPicture(image, options.data, base, &blockSetFile, &blockCount, err))
            return exitFailed;
    }
    MissionFileSet files;
    {
        // The mission record lives only inside this block; the encoded files in files outlive it.
        const HeldMissionRecord m(newToolMission());
        if (!m) {
            complain(err, "no memory for a base");
            return exitFailed;
        }
        TiledImportReport report;
        if (!missionOfTiledMap(map, blockCount, *m, &report, &error)) {
            complain(err, "%s: %s; nothing was written", file.c_str(), error.c_str());
            return exitFailed;
        }
        for (const std::string& note : report.notes) complain(err, "note: %s", note.c_str());
        // The .map and .mis are always encoded; the .inf only when the report says the Tiled map
        // carried block info.
        encodeMissionFileParts(*m, true, report.hasBlockInfo, true, &files);
        // A block set is written only with --blocks, from the bytes packed above.
        files.hasBlockSet = options.blocks;
        files.blockSetFile = std::move(blockSetFile);
    }
    // The inputs are the map, the palette and every external tileset and picture it names,
    // resolved as the picture above; the outputs are checked against them.
    std::vector<std::string> inputs = {file, palettePath(dataFolderFor(base, options.data))};
    for (const TiledTileset& t : map.tilesets) {
        if (!t.source.empty()) inputs.push_back(t.source[0] == '/' ? t.source : folderOf(file) + t.source);
        if (!t.image.source.empty())
            inputs.push_back(t.image.source[0] == '/' ? t.image.source : folderOf(file) + t.image.source);
    }
    if (!outputsMayBeWritten(missionFilePaths(base, files), inputs, err)) return exitFailed;
    ReplaceOutcome outcome;
    // writeMissionFiles returns how many files were not replaced, and replacementDone turns that
    // and the outcome into the message and the result.
    const int notReplaced = writeMissionFiles(base.c_str(), files, &outcome);
    if (!replacementDone(notReplaced, outcome, outputsText(base + ".map"), err)) return exitFailed;
    // The checks run only after the files are written and are only reported.
    reportChecks(base, err);
    return exitDone;
}
