// render MISSION -o FILE.png [--layers 1,2] [--overlay ...] [--scale N]: the whole map as an indexed
// PNG in the game's palette, drawn by the editor's own drawing code.
#include "render/block_set.h"
#include "render/sprites.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/map_picture.h"
#include "tools/mission_tool/tool_files.h"
#include "tools/mission_tool/tool_mission.h"

const char* const overlayNames[6] = {"flags", "random", "actors", "stairs", "closets", "lifts"};

namespace {

// The palette and, when the overlays draw sprites, the editor's banks.
bool loadDrawingData(const std::string& data, bool banks, PngColours colours, std::FILE* err) {
    std::string error;
    if (!readGameColours((data + "/qarn.pal").c_str(), colours, &error)) {
        std::fprintf(err, "qarn-mission: %s (the data folder is %s; --data names another)\n", error.c_str(),
                     data.c_str());
        return false;
    }
    if (!banks) return true;
    int32_t loaded = loadEditorSpriteBanks((data + "/").c_str());
    if (loaded != editorSpriteBankCount) {
        std::fprintf(err, "qarn-mission: cannot load the sprite bank %s/%s\n", data.c_str(),
                     editorSpriteBanks[loaded]);
        resetSpriteBanks();
        return false;
    }
    return true;
}

} // namespace

int runRender(const RenderOptions& options, std::FILE* err) {
    MapPictureOptions picture;
    picture.layers = options.layers;
    picture.scale = options.scale;
    for (const std::string& name : options.overlays) {
        uint32_t overlay = overlayNamed(name);
        if (!overlay) {
            std::fprintf(err, "qarn-mission: unknown overlay \"%s\"\n", name.c_str());
            return exitUsage;
        }
        picture.overlays |= overlay;
    }
    for (int32_t layer : picture.layers)
        if (layer < 1 || layer > layerCount) {
            std::fprintf(err, "qarn-mission: there is no layer %d (layers are 1 to 4)\n", layer);
            return exitUsage;
        }
    if (picture.scale < 1 || picture.scale > 8) {
        std::fprintf(err, "qarn-mission: the scale must be 1 to 8\n");
        return exitUsage;
    }
    ToolMission tool;
    std::string error;
    if (!loadToolMission(options.mission, &tool, &error)) {
        std::fprintf(err, "qarn-mission: %s\n", error.c_str());
        return exitFailed;
    }
    int status = exitFailed;
    PngColours colours;
    const std::string data = dataFolderFor(options.mission, options.data);
    std::vector<std::string> inputs = missionInputs(tool);
    for (const std::string& input : drawingInputs(data)) inputs.push_back(input);
    if (!outputsMayBeWritten({options.output}, inputs, err)) {
        // said
    } else if (!tool.load.blockSetLoaded) {
        std::fprintf(err, "qarn-mission: %s: no block can be drawn\n", blockSetTrouble(tool).c_str());
    } else if (loadDrawingData(data, (picture.overlays & ~uint32_t(overlayFlags)) != 0, colours, err)) {
        if (writeMapPicture(*tool.mission, picture, colours, nullptr, options.output, err, &error))
            status = exitDone;
        else
            std::fprintf(err, "qarn-mission: %s\n", error.c_str());
    }
    resetSpriteBanks();
    resetBlockSet();
    releaseToolMission(&tool);
    return status;
}
