#pragma once
// The commands of qarn-mission, one file each, each with the record of its options. Each writes its
// report to out, its complaints to err, and gives the program's exit status.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The exit status of every command: 0 done (clean, the same), 1 a finding or a refusal (check's errors
// or warnings, diff's differences, a file that cannot be read or written, a held lock), 2 bad use.
constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2; // the arguments themselves are wrong

struct InfoOptions {
    std::string mission;
};
// info MISSION: layers, block set, object counts, parameters per level, blocks used and unused.
int runInfo(const InfoOptions& options, std::FILE* out, std::FILE* err);

struct CheckOptions {
    std::string mission;
    bool json = false;
};
// check MISSION [--json]: 0 clean, 1 errors or warnings.
int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* err);

struct RenderOptions {
    std::string mission;
    std::string output;
    std::string data; // the data folder; empty: beside the missions folder
    std::vector<int32_t> layers = {1, 2};
    std::vector<std::string> overlays;
    int32_t scale = 1;
};
// render MISSION -o FILE.png: the whole map as an indexed PNG in the game's palette.
int runRender(const RenderOptions& options, std::FILE* err);

struct DumpOptions {
    std::string mission; // or one ".map", ".inf" or ".mis" file
    std::string output;  // empty: out
};
// dump MISSION [-o FILE.json]: the mission's files as JSON (to out without a file).
int runDump(const DumpOptions& options, std::FILE* out, std::FILE* err);

struct LoadOptions {
    std::string json;
    std::string mission;
};
// load FILE.json MISSION: writes the mission's ".map", ".inf" and ".mis" from the JSON.
int runLoad(const LoadOptions& options, std::FILE* err);

struct DiffOptions {
    std::string a, b;
    std::string png;  // empty: no picture
    std::string data; // the data folder for the picture; empty: beside B's missions folder
};
// diff A B [--png FILE]: 0 when the missions are the same, 1 when they differ or cannot be compared.
int runDiff(const DiffOptions& options, std::FILE* out, std::FILE* err);

struct PackBlocksOptions {
    std::string image;
    std::string output;
    int32_t transparent = -1; // the palette index that is transparent; -1 for none
    bool nearest = false;
    std::string data;
};
// pack-blocks IMAGE.png -o NAME.blk [--transparent INDEX] [--nearest]. The palette is the data folder's
// beside the block set's folder, or data. With nearest, colours not in the palette take the nearest
// one in it.
int runPackBlocks(const PackBlocksOptions& options, std::FILE* err);

struct UnpackBlocksOptions {
    std::string blocks;
    std::string output;
    std::string data;
};
// unpack-blocks NAME.blk -o IMAGE.png, with the palette found as pack-blocks finds it.
int runUnpackBlocks(const UnpackBlocksOptions& options, std::FILE* err);

struct PaletteOptions {
    std::string output;
    std::string data;
};
// palette -o FILE [--data DIR]: the game's palette as a GIMP palette (FILE.gpl) and a PNG swatch
// (FILE.png) for paint programs. The data folder is data, else "data" in the current folder.
int runPalette(const PaletteOptions& options, std::FILE* err);

struct ExportTiledOptions {
    std::string mission;
    std::string output;
    std::string data;
};
// export-tiled MISSION -o DIR/NAME.tmx: the mission as a map of the Tiled editor (NAME.tmx, or the JSON
// map format for NAME.tmj or NAME.json), with its tilesets and their pictures beside it.
int runExportTiled(const ExportTiledOptions& options, std::FILE* err);

struct ImportTiledOptions {
    std::string file;
    std::string mission;
    bool blocks = false;
    std::string data;
};
// import-tiled FILE MISSION [--blocks]: a map as Tiled writes it back to the mission's ".map", ".inf" and
// ".mis", and with blocks its ".blk" from the blocks tileset's picture.
// Values outside the editor's ranges are reported as check reports them, and written all the same.
int runImportTiled(const ImportTiledOptions& options, std::FILE* err);
