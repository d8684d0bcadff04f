// qarn-mission pack-blocks, unpack-blocks and palette: a block set unpacked and packed again is the same
// file; colours outside the palette are named or taken to the nearest; broken pictures are refused; the
// palette for paint programs holds exactly the colours that pack.
#include "tests/fixtures/fixture_files.h"
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

class BlockSheets : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
        std::string error;
        ASSERT_TRUE(readGameColours("data/qarn.pal", colours, &error)) << error;
    }
    WorkingFolder folder;
    PngColours colours;
};

CommandResult pack(const std::string& image, const std::string& output, int32_t transparent = -1) {
    return runCaptured([&](std::FILE*, std::FILE* err) {
        return runPackBlocks({image, output, transparent, false, ""}, err);
    });
}

CommandResult unpack(const std::string& blocks, const std::string& output) {
    return runCaptured([&](std::FILE*, std::FILE* err) {
        return runUnpackBlocks({blocks, output, ""}, err);
    });
}

TEST_F(BlockSheets, UnpackThenPackGivesTheSameFile) {
    // The demo's blocks, and 19 blocks of both kinds: a sheet with a part-filled last row.
    std::vector<BlockSource> blocks;
    for (int32_t n = 0; n < 19; n++) {
        Picture picture = solidPicture(16, 16, uint8_t(40 + n));
        if (n % 3 == 0)
            for (int32_t i = 0; i < 16 * 16; i += 5 + n) picture.pixels[size_t(i)] = transparentPixel;
        blocks.push_back({n % 3 != 0, picture});
    }
    writeBytes("missions/MIXED.blk", encodeBlockSet(16, 16, blocks));
    for (const char* name : {"missions/DEMO.blk", "missions/MIXED.blk"}) {
        SCOPED_TRACE(name);
        CommandResult unpacked = unpack(name, "sheet.png");
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
        EXPECT_EQ(unpacked.err, "");
        CommandResult packed = pack("sheet.png", "missions/AGAIN.blk");
        ASSERT_EQ(packed.status, 0) << packed.err;
        EXPECT_TRUE(fileBytes(name) == fileBytes("missions/AGAIN.blk"));
    }
    PngPicture sheet;
    std::string error;
    ASSERT_TRUE(readPng("sheet.png", &sheet, 1 << 20, &error));
    EXPECT_EQ(sheet.width, 16u * 16);
    EXPECT_EQ(sheet.height, 2u * 16);
}

TEST_F(BlockSheets, ATransparentIndexMakesRunLengthBlocks) {
    // An indexed sheet of two tiles: the first has pixels of index 7, the second none.
    PngColours palette;
    std::memcpy(palette, colours, sizeof palette);
    std::vector<uint8_t> pixels(32 * 16, 50);
    pixels[3] = 7;
    pixels[16 * 32 - 17] = 7;
    ASSERT_TRUE(writeIndexedPng("two.png", pixels.data(), 32, 16, palette, 1));
    ASSERT_EQ(pack("two.png", "missions/TWO.blk", 7).status, 0);
    const std::string file = fileBytes("missions/TWO.blk");
    ASSERT_EQ(getU32(file, 0), 2u);
    EXPECT_EQ(uint8_t(file[12]), 0);     // run-length
    EXPECT_EQ(uint8_t(file[12 + 8]), 1); // raw
    // Without the index, index 7 is a colour like any other: both raw.
    ASSERT_EQ(pack("two.png", "missions/TWO.blk").status, 0);
    EXPECT_EQ(uint8_t(fileBytes("missions/TWO.blk")[12]), 1);
}

// An index whose colour no other index of the palette has, above the transparent gaps' usual indices.
uint8_t uniqueColourIndex(const PngColours colours) {
    for (int32_t i = 200; i > 16; i--) {
        bool unique = true;
        for (int32_t k = 0; k < 256 && unique; k++) unique = k == i || std::memcmp(colours[k], colours[i], 3);
        if (unique) return uint8_t(i);
    }
    return 0;
}

CommandResult packNearest(const std::string& image, const std::string& output, int32_t transparent = -1) {
    return runCaptured([&](std::FILE*, std::FILE* err) {
        return runPackBlocks({image, output, transparent, true, ""}, err);
    });
}

TEST_F(BlockSheets, NamesTheFirstTenPixelsNotInThePaletteAndCountsTheRest) {
    // Sheets whose palette entry u is a shade off the game's colour u: a few pixels of it are each named
    // with their place; a 64 x 16 sheet of it gets ten places, the count and the hint, not 1,024 lines.
    const uint8_t u = uniqueColourIndex(colours);
    ASSERT_NE(u, 0);
    PngColours shifted;
    std::memcpy(shifted, colours, sizeof shifted);
    for (int32_t c = 0; c < 3; c++) shifted[u][c] = uint8_t(colours[u][c] ^ 1);
    std::vector<uint8_t> few(16 * 16, 60);
    few[5] = few[16 * 9 + 2] = few[255] = u;
    ASSERT_TRUE(writeIndexedPng("few.png", few.data(), 16, 16, shifted, 1));
    const std::vector<uint8_t> all(64 * 16, u);
    ASSERT_TRUE(writeIndexedPng("all.png", all.data(), 64, 16, shifted, 1));

    CommandResult result = pack("few.png", "missions/ODD.blk");
    EXPECT_EQ(result.status, exitFailed);
    for (const char* pixel : {"few.png: pixel (5, 0)", "few.png: pixel (2, 9)", "few.png: pixel (15, 15)"})
        EXPECT_NE(result.err.find(pixel), std::string::npos) << pixel << "\n" << result.err;
    EXPECT_NE(result.err.find("3 pixels are not in the game's palette; nothing was written (--nearest"),
              std::string::npos)
        << result.err;

    result = pack("all.png", "missions/ODD.blk");
    EXPECT_EQ(result.status, exitFailed);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 11) << result.err;
    EXPECT_NE(result.err.find("all.png: pixel (9, 0)"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("1024 pixels are not in the game's palette (the first 10 are listed); nothing "
                              "was written (--nearest takes the nearest colour of the palette for each)"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists("missions/ODD.blk"));

    // --nearest packs them as the game's own colour u, exactly as a sheet drawn in it packs.
    std::vector<uint8_t> exact(64 * 16, u);
    PngColours plain;
    std::memcpy(plain, colours, sizeof plain);
    ASSERT_TRUE(writeIndexedPng("exact.png", exact.data(), 64, 16, plain, 1));
    ASSERT_EQ(pack("exact.png", "missions/EXACT.blk").status, 0);
    result = packNearest("all.png", "missions/NEAR.blk");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("1024 pixels took the nearest colour"), std::string::npos) << result.err;
    EXPECT_TRUE(fileBytes("missions/NEAR.blk") == fileBytes("missions/EXACT.blk"));
}

TEST_F(BlockSheets, TheNearestColourIsNeverTheTransparentIndex) {
    // Index 8 of the sheet holds a shade of the game's colour 7; with 7 the transparent index, the
    // nearest colour must be another: the block stays raw, with no see-through pixel.
    PngColours palette;
    std::memcpy(palette, colours, sizeof palette);
    for (int32_t c = 0; c < 3; c++) palette[8][c] = uint8_t(colours[7][c] ^ 1);
    std::vector<uint8_t> pixels(16 * 16, 60);
    pixels[20] = 8;
    ASSERT_TRUE(writeIndexedPng("shade.png", pixels.data(), 16, 16, palette, 1));
    CommandResult result = packNearest("shade.png", "missions/SHADE.blk", 7);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string file = fileBytes("missions/SHADE.blk");
    ASSERT_EQ(getU32(file, 0), 1u);
    EXPECT_EQ(uint8_t(file[12]), 1); // raw
}

TEST_F(BlockSheets, ThePaletteCommandWritesColoursThatPackExactly) {
    CommandResult result = runCaptured([](std::FILE*, std::FILE* err) {
        return runPalette({"paint/qarn.gpl", ""}, err);
    });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The GIMP palette: its header, then every index in order with the colour pack-blocks takes for it.
    const std::string gpl = fileBytes("paint/qarn.gpl");
    ASSERT_EQ(gpl.rfind("GIMP Palette\nName: QARN\nColumns: 16\n#\n", 0), 0u) << gpl.substr(0, 60);
    EXPECT_EQ(std::count(gpl.begin(), gpl.end(), '\n'), 4 + 256);
    for (int32_t i : {0, 1, 100, 255}) {
        char line[40];
        std::snprintf(line, sizeof line, "\n%3d %3d %3d\tindex %d\n", colours[i][0], colours[i][1],
                      colours[i][2], i);
        EXPECT_NE(gpl.find(line), std::string::npos) << line;
    }
    // The swatch: 16 x 16 squares of the 256 colours in index order, which pack without a complaint.
    PngPicture swatch;
    std::string error;
    ASSERT_TRUE(readPng("paint/qarn.png", &swatch, 1 << 20, &error)) << error;
    ASSERT_TRUE(swatch.indexed);
    ASSERT_EQ(swatch.width, 256u);
    EXPECT_EQ(swatch.indices[size_t(17 * 256 + 35)], 16 + 2);
    EXPECT_EQ(swatch.indices[size_t(255 * 256 + 255)], 255);
    EXPECT_EQ(std::memcmp(swatch.palette[200], colours[200], 3), 0);
    result = pack("paint/qarn.png", "missions/SWATCH.blk");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(getU32(fileBytes("missions/SWATCH.blk"), 0), 256u);
}

TEST_F(BlockSheets, RefusesBrokenPicturesWithAClearMessage) {
    std::vector<uint8_t> pixels(20 * 16, 60);
    PngColours palette;
    std::memcpy(palette, colours, sizeof palette);
    ASSERT_TRUE(writeIndexedPng("wide.png", pixels.data(), 20, 16, palette, 1));
    ASSERT_EQ(unpack("missions/DEMO.blk", "good.png").status, 0);
    const std::string good = fileBytes("good.png");
    writeBytes("cut.png", good.substr(0, good.size() / 2));
    writeBytes("text.png", "not a picture at all");
    std::string flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55); // breaks a chunk's checksum
    writeBytes("flipped.png", flipped);
    struct Case {
        const char* image;
        const char* message;
    } cases[] = {
        {"wide.png", "the sheet is 20 x 16 pixels: not a whole number of 16 x 16 tiles"},
        {"cut.png", "cut.png cannot be read: "},
        {"text.png", "text.png is not a PNG file"},
        {"flipped.png", "flipped.png cannot be read: "},
        {"missing.png", "cannot open missing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        CommandResult result = pack(c.image, "missions/BROKEN.blk");
        EXPECT_EQ(result.status, exitFailed);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(fileBytes("missions/BROKEN.blk"), "");
    }
    writeBytes("missions/BAD.blk", fileBytes("missions/DEMO.blk").substr(0, 100));
    CommandResult bad = unpack("missions/BAD.blk", "bad.png");
    EXPECT_EQ(bad.status, exitFailed);
    EXPECT_NE(bad.err.find("is not a block set the editor can read"), std::string::npos) << bad.err;
}

} // namespace
