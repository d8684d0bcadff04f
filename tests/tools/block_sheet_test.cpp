// qarn-mission pack-blocks and unpack-blocks: a block set unpacked and packed again is the same file;
// colours outside the palette are listed pixel by pixel; broken pictures are refused.
#include "tests/fixtures/fixture_files.h"
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/block_sheet.h"
#include "tools/mission_tool/commands.h"

#include <gtest/gtest.h>

#include <cstring>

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
    return runCaptured(
        [&](std::FILE*, std::FILE* err) { return runPackBlocks(image, output, transparent, "", err); });
}

CommandResult unpack(const std::string& blocks, const std::string& output) {
    return runCaptured([&](std::FILE*, std::FILE* err) { return runUnpackBlocks(blocks, output, "", err); });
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

TEST_F(BlockSheets, ListsEveryPixelNotInThePaletteAndPacksNothing) {
    // A true-colour sheet: three pixels in colours the palette does not hold.
    PngColours shifted;
    std::memcpy(shifted, colours, sizeof shifted);
    for (int32_t c = 0; c < 3; c++) shifted[200][c] = uint8_t(colours[200][c] ^ 1);
    std::vector<uint8_t> pixels(16 * 16, 60);
    pixels[5] = 200;
    pixels[16 * 9 + 2] = 200;
    pixels[255] = 200;
    ASSERT_TRUE(writeIndexedPng("odd.png", pixels.data(), 16, 16, shifted, 1));
    CommandResult result = pack("odd.png", "missions/ODD.blk");
    EXPECT_EQ(result.status, exitFailed);
    for (const char* pixel : {"pixel (5, 0)", "pixel (2, 9)", "pixel (15, 15)"})
        EXPECT_NE(result.err.find(pixel), std::string::npos) << pixel << "\n" << result.err;
    EXPECT_NE(result.err.find("3 pixels are not in the game's palette"), std::string::npos);
    EXPECT_EQ(fileBytes("missions/ODD.blk"), "");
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
