// The map and block-info files: exact sizes, layers read back as written, sizes the buffers cannot
// hold, short files, and a block-info table sized by the block count in force.
#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "platform/little_endian.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each test starts from a reset editor and host with a missions folder for readMap to write into;
// the WorkingFolder member lives as long as the test.
class MapFiles : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        std::filesystem::create_directory("missions");
    }
    // Puts the allocator back after the test that swaps in one that always fails, so later tests
    // allocate normally.
    void TearDown() override { missionAllocate = std::malloc; }

    std::string mapOf() {
        std::string bytes;
        writeMapFile(mission, bytes);
        return bytes;
    }
    // Resets the mission, as a load does, and reads the bytes back as "missions\T.map".
    bool readMap(const std::string& bytes) {
        // Written with a forward slash and read through the backslash form of the same path; the
        // reset first means fields the file leaves unread keep their reset values.
        writeBytes("missions/T.map", bytes);
        resetMission();
        return readMapFile(mission, "missions\\T.map");
    }

    WorkingFolder folder;
};

TEST_F(MapFiles, FreshlyResetMapIs1114Bytes) {
    resetMission();
    std::string bytes = mapOf();
    // 26 bytes of names, layers 1 and 2 at 20 x 13 with a 12-byte header and 20 * 13 * 2 = 520
    // bytes of cells each, then layers 3 and 4 as bare headers: 26 + 2 * 532 + 2 * 12 = 1114.
    ASSERT_EQ(bytes.size(), 1114u);
    EXPECT_EQ(bytes.substr(0, 26), std::string(26, '\0'));
    const uint8_t* header = reinterpret_cast<const uint8_t*>(bytes.data()) + 26;
    EXPECT_EQ(readLittle32(header), 20u);
    EXPECT_EQ(readLittle32(header + 4), 13u);
    // After the two 32-bit sizes the header holds four single bytes, here 1, 1, 0, 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header + 8), 4), std::string("\1\1\0\0", 4));
    const size_t layer3 = 26 + 2 * (12 + 520);
    // Layer 3 starts at 26 + 2 * 532 = 1090 with zero sizes, so no cells follow and layer 4's
    // identical header comes at once.
    EXPECT_EQ(bytes.substr(layer3, 12), std::string("\0\0\0\0\0\0\0\0\1\1\0\0", 12));
    EXPECT_EQ(bytes.substr(layer3 + 12, 12), bytes.substr(layer3, 12));
}

TEST_F(MapFiles, LayersReadBackAsWritten) {
    resetMission();
    // A byte after the NUL is set too, to show the 13-byte name fields travel whole rather than as
    // strings.
    std::memcpy(mission.mapHeaderNames.blockFileName, "OFFICE.BLK\0\0X", 13);
    mission.mapHeaderNames.reservedName[12] = 'R';
    mission.layers[0].header = {520, 520, 1, 1, 0, 0};
    for (int32_t i = 0; i < layerCapacity; i++) mission.layers[0].cells[i] = uint16_t(i * 7);
    mission.layers[1].header = {3, 2, 2, -3, 1, 0};
    mission.layers[1].cells[5] = 65535;
    mission.layers[2].header = {0, 5, 4, 4, 1, 1}; // absent: a header and no cells
    mission.layers[3].header = {1, 1, 0, 0, 0, 1};
    mission.layers[3].cells[0] = 9;
    std::string bytes = mapOf();
    // Cells per layer: 520 * 520, 3 * 2 = 6, none for the zero-width layer 3, and 1.
    ASSERT_EQ(bytes.size(), 26 + 4 * 12 + 2 * (520 * 520 + 6 + 1));

    ASSERT_TRUE(readMap(bytes));
    EXPECT_EQ(mission.mapHeaderNames.blockFileName[12], 'X');
    EXPECT_EQ(mission.mapHeaderNames.reservedName[12], 'R');
    // The last cell of the buffer, so the full 520 x 520 layer was read back.
    EXPECT_EQ(mission.layers[0].cells[layerCapacity - 1], uint16_t((layerCapacity - 1) * 7));
    EXPECT_EQ(mission.layers[1].header.yDivisor, -3);
    EXPECT_EQ(mission.layers[1].cells[5], 65535);
    EXPECT_EQ(mission.layers[2].header.ySize, 5);
    EXPECT_EQ(mission.layers[2].header.yWrap, 1);
    EXPECT_EQ(mission.layers[3].cells[0], 9);
    // The reread mission writes the same bytes, headers and names included.
    EXPECT_EQ(mapOf(), bytes);
}

TEST_F(MapFiles, SizeTheBuffersCannotHoldEndsTheReading) {
    // Layer 2 gets each size in turn; layer 1 before it is read, layers 2 to 4 keep the reset's values.
    const int32_t badSizes[][2] = {{521, 1},      {1, 521}, {-1, 5}, {0, -1}, {INT32_MIN, INT32_MIN},
                                   {70000, 70000}};
    // Each size is one the buffers cannot take: over 520, negative, or 70000 x 70000, whose 4.9e9
    // cells exceed any 32-bit count.
    for (const auto& size : badSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        resetMission();
        mission.layers[0].header = {2, 2, 3, 3, 0, 0};
        mission.layers[0].cells[3] = 44;
        mission.layers[1].header = {2, 2, 1, 1, 0, 0};
        mission.layers[1].cells[0] = 55;
        mission.layers[2].header = {1, 1, 1, 1, 0, 0};
        mission.layers[2].cells[0] = 66;
        std::string bytes = mapOf();
        // Layer 1 takes 12 + 2 * 2 * 2 = 20 bytes after the names, so offset 26 + 12 + 8 is layer
        // 2's width and the next four bytes its height.
        putU32(bytes, 26 + 12 + 8, uint32_t(size[0]));
        putU32(bytes, 26 + 12 + 8 + 4, uint32_t(size[1]));

        // The read still succeeds: layer 1 stays as read, and from layer 2 on the reset's values
        // remain, 20 x 13 with zero cells for layer 2 and a zero width for layer 3.
        ASSERT_TRUE(readMap(bytes));
        EXPECT_EQ(mission.layers[0].header.xDivisor, 3);
        EXPECT_EQ(mission.layers[0].cells[3], 44);
        EXPECT_EQ(mission.layers[1].header.xSize, 20);
        EXPECT_EQ(mission.layers[1].header.ySize, 13);
        EXPECT_EQ(mission.layers[1].cells[0], 0);
        EXPECT_EQ(mission.layers[2].header.xSize, 0);
        EXPECT_EQ(mission.layers[2].cells[0], 0);
    }
}

TEST_F(MapFiles, ShortFileLeavesTheResetValues) {
    resetMission();
    mission.layers[0].header = {4, 1, 2, 2, 1, 1};
    for (int32_t i = 0; i < 4; i++) mission.layers[0].cells[i] = uint16_t(0x1111 * (i + 1));
    std::string bytes = mapOf();

    // 26 + 12 + 3 ends after the first cell and the low byte of the second.
    ASSERT_TRUE(readMap(bytes.substr(0, 26 + 12 + 3))); // one cell and a half
    EXPECT_EQ(mission.layers[0].header.xSize, 4);
    EXPECT_EQ(mission.layers[0].cells[0], 0x1111);
    // Little-endian: the file supplies the low byte 0x22 of 0x2222 and the reset a zero high byte.
    EXPECT_EQ(mission.layers[0].cells[1], 0x0022);
    EXPECT_EQ(mission.layers[0].cells[2], 0);
    EXPECT_EQ(mission.layers[1].header.xSize, 20);

    // Six header bytes: all four of the width and the two low bytes of the height.
    ASSERT_TRUE(readMap(bytes.substr(0, 26 + 6))); // inside the first header
    EXPECT_EQ(mission.layers[0].header.xSize, 4);
    EXPECT_EQ(mission.layers[0].header.ySize, 1)
        << "the low bytes from the file, the rest as reset (13 >> 16 = 0)";
    EXPECT_EQ(mission.layers[0].header.xDivisor, 1);

    ASSERT_TRUE(readMap("")) << "an empty file opens, and leaves everything as reset";
    EXPECT_EQ(mission.layers[0].header.xSize, 20);
    resetMission();
    // Only a missing file makes the read fail.
    EXPECT_FALSE(readMapFile(mission, "missions\\NONE.map"));
}

TEST_F(MapFiles, BlockInfoTableSizedByTheBlockCount) {
    for (int32_t count : {0, 100}) {
        mission.blockCount = count;
        // Even without a file a table of count + 1 entries of 16 bytes is made, so index count is
        // valid; for count 0 that is one entry.
        ASSERT_FALSE(readBlockInfoFile(mission, "missions\\NONE.inf")) << "no file: a table of zeros";
        ASSERT_NE(mission.blockInfo, nullptr);
        mission.blockInfo[count].quarter[15] = 0x81;
        std::string bytes;
        writeBlockInfoFile(mission, bytes);
        // count + 1 entries: 16 bytes for count 0, 1616 for 100, ending with the byte set in the
        // last entry.
        EXPECT_EQ(bytes.size(), 16u * uint32_t(count + 1));
        EXPECT_EQ(uint8_t(bytes.back()), 0x81);
    }

    // A longer file keeps its entries beyond the block count, unseen, and a save writes them back (but
    // not the bytes of an entry it holds only in part); a shorter one leaves zeros.
    mission.blockCount = 2;
    // With count 2 three entries are read (48 bytes), a fourth whole entry of 9s is kept beyond
    // them, and the 3 trailing bytes make no whole entry.
    writeBytes("missions/T.inf", std::string(48, '\x05') + std::string(16, '\x09') + "xyz");
    ASSERT_TRUE(readBlockInfoFile(mission, "missions\\T.inf"));
    EXPECT_EQ(mission.blockInfoKept, 1);
    std::string bytes;
    writeBlockInfoFile(mission, bytes);
    // The save writes the 3 entries and the kept one, without the partial bytes.
    EXPECT_EQ(bytes, std::string(48, '\x05') + std::string(16, '\x09'));
    mission.blockCount = 4;
    ASSERT_TRUE(readBlockInfoFile(mission, "missions\\T.inf"));
    bytes.clear();
    writeBlockInfoFile(mission, bytes);
    // With count 4 the table holds 5 entries, 80 bytes: the file's 67 bytes fill it from the
    // front, partial entry included, and 13 zero bytes close the fifth.
    EXPECT_EQ(bytes, std::string(48, '\x05') + std::string(16, '\x09') + "xyz" + std::string(13, '\0'));
}

TEST_F(MapFiles, NoMemoryForTheBlockInfoTableMeansNoTable) {
    // The first read allocates with the normal allocator, so a table exists before the failure.
    mission.blockCount = 10;
    ASSERT_FALSE(readBlockInfoFile(mission, "missions\\NONE.inf"));
    ASSERT_NE(mission.blockInfo, nullptr);
    missionAllocate = [](size_t) -> void* { return nullptr; };
    writeBytes("missions/T.inf", std::string(176, '\x01'));
    // A failed allocation fails the read and leaves no table, not even the earlier one, and a save
    // then writes nothing.
    EXPECT_FALSE(readBlockInfoFile(mission, "missions\\T.inf"));
    EXPECT_EQ(mission.blockInfo, nullptr);
    std::string bytes;
    writeBlockInfoFile(mission, bytes);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
