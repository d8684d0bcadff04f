#pragma once
// The commands of qarn-mission, one file each. Each writes its report to out, its complaints to err,
// and gives the program's exit status.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Exit statuses shared by the commands (check and diff add their own meanings to 1 and 2).
constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 64; // the arguments themselves are wrong

// info MISSION: layers, block set, object counts, parameters per level, blocks used and unused.
int runInfo(const std::string& mission, std::FILE* out, std::FILE* err);

// check MISSION [--json]: 0 clean, 1 warnings only, 2 errors.
int runCheck(const std::string& mission, bool json, std::FILE* out, std::FILE* err);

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
// The overlay names render takes, in drawing order.
extern const char* const overlayNames[6];

// dump MISSION [-o FILE.json]: the mission's files as JSON (to out without a file).
int runDump(const std::string& mission, const std::string& output, std::FILE* out, std::FILE* err);
// load FILE.json MISSION: writes the mission's ".map", ".inf" and ".mis" from the JSON.
int runLoad(const std::string& json, const std::string& mission, std::FILE* err);

// diff A B [--png FILE]: 0 when the missions are the same, 1 when they differ, 2 on trouble.
int runDiff(const std::string& a, const std::string& b, const std::string& png, const std::string& data,
            std::FILE* out, std::FILE* err);

// pack-blocks IMAGE.png -o NAME.blk [--transparent INDEX] [--nearest]; unpack-blocks NAME.blk -o
// IMAGE.png. The palette is the data folder's beside the block set's folder, or data. With nearest,
// colours not in the palette take the nearest one in it.
int runPackBlocks(const std::string& image, const std::string& output, int32_t transparent, bool nearest,
                  const std::string& data, std::FILE* err);
int runUnpackBlocks(const std::string& blocks, const std::string& output, const std::string& data,
                    std::FILE* err);

// palette -o FILE [--data DIR]: the game's palette as a GIMP palette (FILE.gpl) and a PNG swatch
// (FILE.png) for paint programs. The data folder is data, else "data" in the current folder.
int runPalette(const std::string& output, const std::string& data, std::FILE* err);

// export-tiled MISSION -o DIR/NAME.tmx: the mission as a map of the Tiled editor (NAME.tmx, or the JSON
// map format for NAME.tmj or NAME.json), with its tilesets and their pictures beside it.
int runExportTiled(const std::string& mission, const std::string& output, const std::string& data,
                   std::FILE* err);
// import-tiled FILE MISSION [--blocks]: a map as Tiled writes it back to the mission's ".map", ".inf" and
// ".mis", and with blocks its ".blk" from the blocks tileset's picture.
// Values outside the editor's ranges are reported as check reports them, and written all the same.
int runImportTiled(const std::string& file, const std::string& mission, bool blocks, const std::string& data,
                   std::FILE* err);
