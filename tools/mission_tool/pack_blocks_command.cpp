// pack-blocks IMAGE.png -o NAME.blk [--transparent INDEX] [--nearest]: a PNG sheet of tiles to a block set.
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/commands.h"
#include "tools/mission_tool/complaint.h"
#include "tools/mission_tool/data_files.h"
#include "tools/mission_tool/held_data.h"
#include "tools/mission_tool/tool_files.h"

namespace {

// Matches the progress callback that packSheet takes; context is the Progress that runPackBlocks
// passes beside it.
void showPackProgress(void* context, uint64_t done, uint64_t total) {
    showProgress(static_cast<Progress*>(context), done, total);
}

// The block set's base path: the output without its extension.
std::string basePath(const std::string& path) {
    // Only a ".blk" ending is cut, four characters: "tiles.blk" gives "tiles", while "tiles" and
    // "tiles.png" stay as they are.
    return hasExtension(path, ".blk") ? path.substr(0, path.size() - 4) : path;
}

} // namespace

int runPackBlocks(const PackBlocksOptions& options, std::FILE* err) {
    const std::string &image = options.image, &output = options.output;
    const int32_t transparent = options.transparent;
    const bool nearest = options.nearest;
    PngColours colours;
    std::string error;
    // The palette comes from the data folder found for the block set being written, not for the
    // image.
    const std::string folder = dataFolderFor(basePath(output), options.data);
    if (!readDataPalette(folder, colours, err)) return exitFailed;
    // The output is checked against the image and the palette before the PNG is read, so a refused
    // output costs no decoding.
    if (!outputsMayBeWritten({output}, {image, palettePath(folder)}, err)) return exitFailed;
    PngPicture picture;
    if (!readPng(image.c_str(), &picture, sheetPixelLimit, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    // With --nearest, pixels are moved to a palette colour before packing; the count of changed
    // pixels is only a note, never a failure.
    if (nearest) {
        const uint64_t changed = takeNearestColours(&picture, colours, transparent);
        if (changed)
            complain(err, "note: %s: %llu pixels took the nearest colour of the game's palette",
                     image.c_str(), static_cast<unsigned long long>(changed));
    }
    std::string file;
    std::vector<std::string> problems;
    Progress progress = startProgress(err, "pack-blocks");
    bool packed =
        packSheet(picture, colours, transparent, &file, &problems, &error, showPackProgress, &progress);
    // Progress ends before the problem lines are printed.
    endProgress(&progress);
    for (const std::string& problem : problems) std::fprintf(err, "%s: %s\n", image.c_str(), problem.c_str());
    if (!packed) {
        // The --nearest hint is added only when packing failed with problems listed and --nearest
        // was not given.
        const bool hint = !nearest && !problems.empty();
        complain(err, "%s: %s; nothing was written%s", image.c_str(), error.c_str(),
                 hint ? " (--nearest takes the nearest colour of the palette for each)" : "");
        return exitFailed;
    }
    // Reached only after packing succeeded, so a failed pack leaves any existing output as it was.
    if (!writeFileAtomically(output, file, err)) return exitFailed;
    return exitDone;
}

int runUnpackBlocks(const UnpackBlocksOptions& options, std::FILE* err) {
    const std::string &blocks = options.blocks, &output = options.output;
    PngColours colours;
    std::string error;
    // As in runPackBlocks, the palette comes from the data folder found for the block set's base
    // path.
    const std::string folder = dataFolderFor(basePath(blocks), options.data);
    if (!readDataPalette(folder, colours, err)) return exitFailed;
    if (!outputsMayBeWritten({output}, {blocks, palettePath(folder)}, err)) return exitFailed;
    // The editor's own loader decides whether the file is a block set; it holds the file's bytes.
    HeldBlockSet held;
    BlockSetProblem problem;
    // A file that cannot be opened gets a plain message; any other problem is explained by
    // blockSetProblemText.
    if (!loadBlockSet(blocks.c_str(), &problem)) {
        if (problem == BlockSetProblem::notOpened)
            complain(err, "cannot read %s", blocks.c_str());
        else
            complain(err, "%s is not a block set the editor can read: it %s", blocks.c_str(),
                     blockSetProblemText(problem));
        return exitFailed;
    }
    // The loaded file's bytes, copied from the loader's blockSet record, kept for the repack
    // comparison at the end.
    const std::string original(reinterpret_cast<const char*>(blockSet.block), blockSet.fileSize);
    BlockSheet sheet;
    if (!sheetFromBlockSet(&sheet, &error)) {
        complain(err, "%s: %s", blocks.c_str(), error.c_str());
        return exitFailed;
    }
    // The block count and block size go into the PNG's text fields, so the sheet carries them for
    // packing.
    const std::vector<PngText> texts = {
        {blockCountKey, std::to_string(sheet.blockCount)},
        {blockSizeKey, std::to_string(sheet.blockWidth) + "x" + std::to_string(sheet.blockHeight)}};
    IndexedPngWriter png;
    if (!beginIndexedPng(&png, output.c_str(), sheet.width, sheet.height, colours, sheet.transparentIndex,
                         texts, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    // Each row is sheet.width bytes, starting at y * width in the sheet's pixels.
    for (uint32_t y = 0; y < sheet.height; y++)
        writeIndexedPngRow(&png, &sheet.pixels[size_t(y) * sheet.width]);
    if (!finishIndexedPng(&png, &error)) {
        complain(err, "%s", error.c_str());
        return exitFailed;
    }
    // Whether packing the sheet gives this very file: it does for every block set laid out as the
    // packer lays it out (run-length exactly where a block has transparent pixels).
    PngPicture picture;
    std::string repacked;
    std::vector<std::string> problems;
    // The PNG just written is packed again with no transparent index (-1); if the read or the pack
    // fails, the note is skipped.
    if (readPng(output.c_str(), &picture, sheetPixelLimit, &error) &&
        packSheet(picture, colours, -1, &repacked, &problems, &error) && repacked != original)
        complain(err,
                 "note: %s is not laid out as pack-blocks lays it out (from byte %lld on): packing the sheet "
                 "gives the same pictures in a different file",
                 blocks.c_str(), static_cast<long long>(firstDifference(original, repacked)));
    // The command succeeds whether or not the repacked file matches the original.
    return exitDone;
}
