// palette -o FILE [--data DIR]: the game's palette for paint programs, as a GIMP palette and as a PNG
// swatch, in exactly the colours pack-blocks takes.
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/data_files.h"
#include "tools/mission_tool/tool_files.h"
#include "tools/png/indexed_png.h"

namespace {

constexpr uint32_t swatchColumns = 16, swatchSide = 16; // 16 x 16 squares of 16 x 16 pixels

// "FILE" for "FILE", "FILE.gpl" and "FILE.png": the two files share it.
std::string paletteBase(const std::string& path) {
    return hasExtension(path, ".gpl") || hasExtension(path, ".png") ? path.substr(0, path.size() - 4) : path;
}

// GIMP's palette format, which Krita, Inkscape, Aseprite and others read too: one line per index, in
// index order, so a colour's place in the list is its palette index.
std::string gimpPalette(const PngColours colours) {
    std::string text = "GIMP Palette\nName: QARN\nColumns: 16\n#\n";
    for (int32_t i = 0; i < 256; i++) {
        char line[40];
        std::snprintf(line, sizeof line, "%3d %3d %3d\tindex %d\n", colours[i][0], colours[i][1],
                      colours[i][2], i);
        text += line;
    }
    return text;
}

} // namespace

int runPalette(const PaletteOptions& options, std::FILE* err) {
    const std::string folder = options.data.empty() ? "data" : options.data;
    PngColours colours;
    std::string error;
    if (!readDataPalette(folder, colours, err)) return exitFailed;
    const std::string base = paletteBase(options.output), gplPath = base + ".gpl", pngPath = base + ".png";
    if (!makeOutputFolder(gplPath, err) ||
        !outputsMayBeWritten({gplPath, pngPath}, {palettePath(folder)}, err))
        return exitFailed;

    const std::string gpl = gimpPalette(colours);
    const uint32_t side = swatchColumns * swatchSide;
    std::vector<uint8_t> pixels(size_t(side) * side);
    for (uint32_t y = 0; y < side; y++)
        for (uint32_t x = 0; x < side; x++)
            pixels[size_t(y) * side + x] = uint8_t(y / swatchSide * swatchColumns + x / swatchSide);
    std::string png;
    if (!encodeIndexedPng(pixels.data(), side, side, colours, -1, {}, &png, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    const FilePiece pieces[2] = {{gpl.data(), gpl.size()}, {png.data(), png.size()}};
    const NewFile files[2] = {{gplPath.c_str(), &pieces[0], 1}, {pngPath.c_str(), &pieces[1], 1}};
    return replaceFilesOfCommand(files, 2, gplPath + " and " + pngPath, err) ? exitDone : exitFailed;
}
