/*
 * Builds the paths of the data folder's palette and sprite banks from the folder name. Reads the
 * palette and, when that fails, complains with the folder named.
 */
#include "tools/mission_tool/data_files.h"

#include "render/sprites.h"
#include "tools/mission_tool/complaint.h"

std::string palettePath(const std::string& dataFolder) {
    return dataFolder + "/qarn.pal";
}

std::string spriteBankFolder(const std::string& dataFolder) {
    return dataFolder + "/";
}

// Lists the palette first, then each of the editorSpriteBankCount banks, so a caller can check an
// output path against every file drawing reads.
std::vector<std::string> drawingInputs(const std::string& dataFolder) {
    std::vector<std::string> inputs = {palettePath(dataFolder)};
    for (int32_t i = 0; i < editorSpriteBankCount; i++)
        inputs.push_back(spriteBankFolder(dataFolder) + editorSpriteBanks[i]);
    return inputs;
}

bool readDataPalette(const std::string& dataFolder, PngColours colours, std::FILE* err) {
    std::string error;
    if (readGameColours(palettePath(dataFolder).c_str(), colours, &error)) return true;
    complain(err, "%s (the data folder is %s; --data names another)", error.c_str(), dataFolder.c_str());
    return false;
}
