/*
 * Converts between the loaded block set and a single sheet image. sheetFromBlockSet draws every
 * block through the shared frame buffer into a grid and picks an unused palette index to show
 * transparency. packSheet goes the other way: it checks a PNG's optional size and count text
 * chunks, maps every pixel to a palette index, cuts the image into tiles in row order and encodes
 * them as a block set. takeNearestColours rewrites opaque off-palette pixels to their nearest
 * palette colours, which packSheet then accepts. Both directions number blocks from 1 in row-major
 * tile order.
 */
#include "tools/mission_tool/block_sheet.h"

#include "platform/frame_buffer.h"
#include "render/block_set.h"
#include "render/picture_encoding.h"
#include "render/primitives.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// The palette indices that some block shows: raw blocks every pixel, run-length blocks their runs.
void usedIndices(bool used[256], bool* anyTransparent) {
    // Every block drawn twice over two different backgrounds: a pixel that keeps its background is a gap.
    const uint32_t bw = blockSet.blockWidth, bh = blockSet.blockHeight;
    // The buffer width is rounded up to a multiple of 16 (bw 20 gives 32). The copies below take
    // only the first bw bytes of each row, stepping by frameBuffer.width.
    createFrameBuffer((bw + 15) & ~15u, bh, nullptr);
    std::vector<uint8_t> first(size_t(bw) * bh);
    // Block numbers start at 1.
    for (uint32_t n = 1; n <= blockSet.count; n++) {
        clearFrame(0);
        drawBlock(0, 0, n);
        for (uint32_t y = 0; y < bh; y++)
            std::memcpy(&first[size_t(y) * bw], frameBuffer.pixels + size_t(y) * frameBuffer.width, bw);
        // Second pass over background 1: a pixel equal in both passes was drawn by the block, and
        // one that changed shows the background through.
        clearFrame(1);
        drawBlock(0, 0, n);
        for (uint32_t y = 0; y < bh; y++)
            for (uint32_t x = 0; x < bw; x++) {
                uint8_t second = frameBuffer.pixels[size_t(y) * frameBuffer.width + x];
                if (second != first[size_t(y) * bw + x])
                    *anyTransparent = true;
                else
                    used[second] = true;
            }
    }
    releaseFrameBuffer();
}

} // namespace

bool sheetFromBlockSet(BlockSheet* sheet, std::string* error) {
    // An empty set is rejected before any buffer is made.
    if (blockSet.count == 0) {
        *error = "the block set holds no block";
        return false;
    }
    sheet->blockCount = blockSet.count;
    sheet->blockWidth = blockSet.blockWidth;
    sheet->blockHeight = blockSet.blockHeight;
    bool used[256] = {};
    bool anyTransparent = false;
    usedIndices(used, &anyTransparent);
    sheet->transparentIndex = -1;
    // The lowest index that no block uses becomes the sheet's transparent colour. Without gaps in
    // the blocks, the index stays -1 and the sheet is filled with 0.
    if (anyTransparent) {
        for (int32_t i = 0; i < 256 && sheet->transparentIndex < 0; i++)
            if (!used[i]) sheet->transparentIndex = i;
        if (sheet->transparentIndex < 0) {
            *error = "the blocks use all 256 colours and some have transparent pixels: no colour is left to "
                     "show them";
            return false;
        }
    }
    // The grid is at most sheetColumns wide, and the row count rounds up. If sheetColumns were 16,
    // 40 blocks would give 16 columns and 3 rows, the last row holding 8.
    const uint32_t columns = blockSet.count < sheetColumns ? blockSet.count : sheetColumns;
    const uint32_t rows = (blockSet.count + sheetColumns - 1) / sheetColumns;
    sheet->width = columns * blockSet.blockWidth;
    sheet->height = rows * blockSet.blockHeight;
    // The sheet is drawn in one frame buffer, as wide as a multiple of 16, and then cropped.
    const uint32_t bufferWidth = (sheet->width + 15) & ~15u;
    if (!createFrameBuffer(bufferWidth, sheet->height, nullptr)) {
        *error = "no memory for the sheet";
        return false;
    }
    // The background is the transparent index, so the tiles' gaps show it.
    clearFrame(uint8_t(sheet->transparentIndex < 0 ? 0 : sheet->transparentIndex));
    // Block n goes to tile n - 1 in row order: column (n - 1) % sheetColumns, row (n - 1) /
    // sheetColumns.
    for (uint32_t n = 1; n <= blockSet.count; n++)
        drawBlock(int32_t((n - 1) % sheetColumns * blockSet.blockWidth),
                  int32_t((n - 1) / sheetColumns * blockSet.blockHeight), n);
    sheet->pixels.resize(size_t(sheet->width) * sheet->height);
    // Cropping: each sheet row copies sheet->width bytes from buffer rows that lie bufferWidth
    // apart.
    for (uint32_t y = 0; y < sheet->height; y++)
        std::memcpy(&sheet->pixels[size_t(y) * sheet->width], frameBuffer.pixels + size_t(y) * bufferWidth,
                    sheet->width);
    resetFrameBuffer();
    return true;
}

namespace {

constexpr uint64_t listedProblems = 10; // pixels named one by one; the rest are counted

// The first text chunk with exactly this key wins; on false, value is left as it was.
bool textValue(const PngPicture& picture, const char* key, std::string* value) {
    for (const PngText& t : picture.texts)
        if (t.key == key) {
            *value = t.value;
            return true;
        }
    return false;
}

// The game's palette index of a pixel's colour: the PNG's own index when it names the same colour,
// else the lowest index of that colour; -1 when the colour is not in the palette.
int32_t gameIndex(const PngPicture& picture, size_t pixel, const PngColours colours) {
    // Only red, green and blue are compared; alpha is checked by the callers.
    const uint8_t* rgba = &picture.rgba[pixel * 4];
    // For indexed PNGs, the file's own index is preferred, so a palette with repeated colours
    // keeps the index the artist chose.
    if (picture.indexed) {
        uint8_t own = picture.indices[pixel];
        if (std::memcmp(colours[own], rgba, 3) == 0) return own;
    }
    for (int32_t i = 0; i < 256; i++)
        if (std::memcmp(colours[i], rgba, 3) == 0) return i;
    return -1;
}

} // namespace

uint64_t takeNearestColours(PngPicture* picture, const PngColours colours, int32_t transparent) {
    uint64_t changed = 0;
    std::unordered_map<uint32_t, uint8_t> nearestOf; // by 0xRRGGBB: a sheet has few distinct colours
    for (size_t i = 0; i < picture->rgba.size() / 4; i++) {
        uint8_t* rgba = &picture->rgba[i * 4];
        // Skipped are pixels that are not fully opaque, pixels on the PNG's transparent index, and
        // pixels already in the palette. Every other pixel is counted as changed.
        if (rgba[3] != 255 || (transparent >= 0 && picture->indexed && picture->indices[i] == transparent) ||
            gameIndex(*picture, i, colours) >= 0)
            continue;
        const uint32_t key = uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
        auto found = nearestOf.find(key);
        if (found == nearestOf.end()) {
            // The least squared distance in red, green and blue; the lowest index of equals. The
            // transparent index is no colour to take.
            int32_t best = -1;
            int32_t bestDistance = 0;
            for (int32_t k = 0; k < 256; k++) {
                if (k == transparent) continue;
                int32_t distance = 0;
                for (int32_t c = 0; c < 3; c++) {
                    const int32_t d = int32_t(rgba[c]) - int32_t(colours[k][c]);
                    distance += d * d;
                }
                // Strict less keeps the lowest index among equals. Example: #ff0000 against (250,
                // 0, 0) and (255, 10, 0) gives distances 25 and 100, so the first wins.
                if (best < 0 || distance < bestDistance) {
                    best = k;
                    bestDistance = distance;
                }
            }
            // Cached per colour, so each distinct off-palette colour is searched once.
            found = nearestOf.emplace(key, uint8_t(best)).first;
        }
        // Both the RGBA and, for indexed PNGs, the index are rewritten, so gameIndex later finds a
        // matching own index.
        std::memcpy(rgba, colours[found->second], 3);
        if (picture->indexed) picture->indices[i] = found->second;
        changed++;
    }
    return changed;
}

bool packSheet(const PngPicture& picture, const PngColours colours, int32_t transparent,
               std::string* blockSetFile, std::vector<std::string>* problems, std::string* error,
               void (*progress)(void* context, uint64_t done, uint64_t total), void* context) {
    // The default block size applies when the sheet has no size chunk.
    uint32_t blockWidth = 16, blockHeight = 16;
    std::string text;
    // A present chunk must read like 16x16, with both sides from 1 to 4096; a malformed one is an
    // error rather than a fallback to the default.
    if (textValue(picture, blockSizeKey, &text) &&
        (std::sscanf(text.c_str(), "%ux%u", &blockWidth, &blockHeight) != 2 || blockWidth == 0 ||
         blockHeight == 0 || blockWidth > 4096 || blockHeight > 4096)) {
        *error = std::string("the text chunk ") + blockSizeKey + " holds \"" + text +
                 "\", not a block size like 16x16";
        return false;
    }
    // Example: a 100 x 64 sheet with 16 x 16 blocks fails, since 100 % 16 is 4.
    if (picture.width % blockWidth || picture.height % blockHeight) {
        *error = "the sheet is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                 " pixels: not a whole number of " + std::to_string(blockWidth) + " x " +
                 std::to_string(blockHeight) + " tiles";
        return false;
    }
    const uint32_t columns = picture.width / blockWidth, rows = picture.height / blockHeight;
    const uint64_t tiles = uint64_t(columns) * rows;

    // Every pixel as a palette index or transparent; the first pixels that are neither are listed, all
    // are counted (a sheet in other colours would otherwise give a line per pixel).
    std::vector<int16_t> pixels(size_t(picture.width) * picture.height);
    uint64_t wrongPixels = 0;
    for (size_t i = 0; i < pixels.size(); i++) {
        const uint8_t alpha = picture.rgba[i * 4 + 3];
        const uint32_t x = uint32_t(i % picture.width), y = uint32_t(i / picture.width);
        // Alpha 0 or the PNG's transparent index (for indexed PNGs only) becomes transparent;
        // partial alpha falls through and is reported as wrong.
        if (alpha == 0 || (transparent >= 0 && picture.indexed && picture.indices[i] == transparent)) {
            pixels[i] = transparentPixel;
            continue;
        }
        // Partly transparent pixels get -1, so they are reported with the extra note.
        int32_t index = alpha == 255 ? gameIndex(picture, i, colours) : -1;
        // The counter keeps rising past the tenth pixel, so the final message has the full total.
        if (index < 0 && ++wrongPixels <= listedProblems) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "pixel (%u, %u): colour #%02x%02x%02x%s is not in the game's palette", x, y,
                          picture.rgba[i * 4], picture.rgba[i * 4 + 1], picture.rgba[i * 4 + 2],
                          alpha == 255 ? "" : " and partly transparent");
            problems->push_back(line);
        }
        if (index < 0) continue;
        // An opaque pixel whose colour resolves to the transparent index also becomes transparent.
        pixels[i] = index == transparent ? transparentPixel : int16_t(index);
    }
    if (wrongPixels) {
        *error =
            std::to_string(wrongPixels) + (wrongPixels == 1 ? " pixel is" : " pixels are") +
            " not in the game's palette" +
            (wrongPixels > listedProblems ? " (the first " + std::to_string(listedProblems) + " are listed)"
                                          : std::string());
        return false;
    }

    // The block count: the sheet's own, else every tile up to the last that shows anything.
    uint64_t count = tiles;
    if (textValue(picture, blockCountKey, &text)) {
        char* end = nullptr;
        unsigned long long given = std::strtoull(text.c_str(), &end, 10);
        // Only decimal digits from 1 to tiles are accepted: empty text, trailing characters, zero
        // or too many fail.
        if (text.empty() || *end || given == 0 || given > tiles) {
            *error = std::string("the text chunk ") + blockCountKey + " holds \"" + text +
                     "\", not a count of 1 to " + std::to_string(tiles) + " blocks";
            return false;
        }
        count = given;
    } else {
        // Without a count chunk, trailing fully transparent tiles are dropped. Empty tiles before
        // the last visible one are kept, so block numbers stay equal to tile positions.
        auto tileEmpty = [&](uint64_t t) {
            const uint32_t left = uint32_t(t % columns) * blockWidth,
                           top = uint32_t(t / columns) * blockHeight;
            for (uint32_t y = top; y < top + blockHeight; y++)
                for (uint32_t x = left; x < left + blockWidth; x++)
                    if (pixels[size_t(y) * picture.width + x] != transparentPixel) return false;
            return true;
        };
        while (count > 0 && tileEmpty(count - 1)) count--;
    }
    if (count == 0) {
        *error = "every tile of the sheet is transparent: there is no block to pack";
        return false;
    }
    // Block numbers must fit in 16 bits.
    if (count > 65535) {
        *error = "the sheet holds " + std::to_string(count) + " blocks; block numbers stop at 65535";
        return false;
    }

    // Block t is cut from tile t in row order, the same order sheetFromBlockSet lays blocks out
    // in.
    std::vector<BlockSource> blocks(static_cast<size_t>(count));
    for (uint64_t t = 0; t < count; t++) {
        BlockSource& block = blocks[size_t(t)];
        block.picture.width = int32_t(blockWidth);
        block.picture.height = int32_t(blockHeight);
        block.picture.pixels.resize(size_t(blockWidth) * blockHeight);
        const uint32_t left = uint32_t(t % columns) * blockWidth, top = uint32_t(t / columns) * blockHeight;
        bool anyTransparent = false;
        for (uint32_t y = 0; y < blockHeight; y++)
            for (uint32_t x = 0; x < blockWidth; x++) {
                int16_t p = pixels[size_t(top + y) * picture.width + left + x];
                block.picture.pixels[size_t(y) * blockWidth + x] = p;
                anyTransparent = anyTransparent || p == transparentPixel;
            }
        // Run-length only where there is something to see through; the raw kind otherwise.
        block.raw = !anyTransparent;
        // Progress is reported after each block, with done running from 1 to count.
        if (progress) progress(context, t + 1, count);
    }
    *blockSetFile = encodeBlockSet(blockWidth, blockHeight, blocks);
    return true;
}
