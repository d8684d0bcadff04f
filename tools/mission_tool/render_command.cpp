// render MISSION -o FILE.png [--layers 1,2] [--overlay ...] [--scale N]: the whole map as an indexed
// PNG in the game's palette, drawn by the editor's own drawing code.
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/data_files.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/map_picture.h"
#include "tools/mission_tool/tool_files.h"

namespace {

// The palette and, when the overlays draw sprites, the editor's banks.
bool loadDrawingData(const std::string& data, bool banks, PngColours colours, std::FILE* err) {
    if (!readDataPalette(data, colours, err)) return false;
    if (!banks) return true;
    // The count of banks loaded also names the bank that stopped loading: when it is below
    // editorSpriteBankCount, editorSpriteBanks[loaded] is the one that failed.
    int32_t loaded = loadEditorSpriteBanks(spriteBankFolder(data).c_str());
    if (loaded != editorSpriteBankCount) {
        complain(err, "cannot load the sprite bank %s/%s", data.c_str(), editorSpriteBanks[loaded]);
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
        // overlayNamed gives 0 for an unknown name; the known flags are ORed together, so naming
        // one twice changes nothing.
        if (!overlay) {
            complain(err, "unknown overlay \"%s\"", name.c_str());
            return exitUsage;
        }
        picture.overlays |= overlay;
    }
    // Layers and scale are checked before the mission is loaded; any bad value is a usage error.
    for (int32_t layer : picture.layers)
        if (layer < 1 || layer > layerCount) {
            complain(err, "there is no layer %d (layers are 1 to 4)", layer);
            return exitUsage;
        }
    if (picture.scale < 1 || picture.scale > 8) {
        complain(err, "the scale must be 1 to 8");
        return exitUsage;
    }
    HeldMission held;
    const ToolMission& tool = held.tool;
    std::string error;
    if (!loadToolMission(options.mission, &held.tool, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    HeldSpriteBanks banks;
    PngColours colours;
    const std::string data = dataFolderFor(options.mission, options.data);
    std::vector<std::string> inputs = missionInputs(tool);
    for (const std::string& input : drawingInputs(data)) inputs.push_back(input);
    if (!outputsMayBeWritten({options.output}, inputs, err)) return exitFailed;
    // Without a loaded block set no cell can be drawn, so nothing is written.
    if (!tool.load.blockSetLoaded) {
        complain(err, "%s: no block can be drawn", blockSetTrouble(tool).c_str());
        return exitFailed;
    }
    // The sprite banks are loaded only when an overlay outside overlayFlags is asked for; the
    // overlays in overlayFlags need only the palette.
    if (!loadDrawingData(data, (picture.overlays & ~uint32_t(overlayFlags)) != 0, colours, err))
        return exitFailed;
    if (!writeMapPicture(*tool.mission, picture, colours, nullptr, options.output, err, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    return exitDone;
}
