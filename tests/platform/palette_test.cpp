// The palette: its file, the brightness level and offsets, the nearest-colour search, and its
// hand-over to each kind of device.
#include "platform/resource_file.h"
#include "tests/platform/display_fixture.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Palette = DisplayTest;

TEST_F(Palette, LevelAndOffsetsBecomeEightBitChannels) {
    struct Case {
        int8_t fileByte;
        int32_t level, offset;
        uint8_t shown;
    } cases[] = {
        {63, 64, 0, 255},
        {32, 64, 0, 128},
        {1, 64, 0, 5},
        {0, 64, 0, 0},
        {63, 32, 0, 127},
        {60, 64, 10, 255},
        {32, 64, -5, 128},         // a negative offset is 0
        {int8_t(200), 64, 0, 0},   // 200 is -56
        {int8_t(200), 64, 60, 16}, // -56 + 60 = 4
        {int8_t(255), 1, 1, 0},    // -1 / 64 rounds down to -1, not toward 0
        {63, INT_MAX, 0, 255},
        {int8_t(255), INT_MAX, 0, 0},
        {0, 64, INT_MAX, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileByte) + " level " + std::to_string(c.level) + " offset " +
                     std::to_string(c.offset));
        for (int channel = 0; channel < 3; channel++) palette.palette[9][channel] = c.fileByte;
        setPaletteLevels(c.level, c.offset, 0, 0);
        EXPECT_EQ(palette.screenPalette[9][0], c.shown);
        // The offset belongs to red alone.
        setPaletteLevels(c.level, 0, 0, 0);
        uint8_t plain = palette.screenPalette[9][0];
        setPaletteLevels(c.level, c.offset, 0, 0);
        EXPECT_EQ(palette.screenPalette[9][1], plain);
        EXPECT_EQ(palette.screenPalette[9][2], plain);
    }
    // Green and blue take their own offsets.
    for (int channel = 0; channel < 3; channel++) palette.palette[9][channel] = 60;
    setPaletteLevels(64, 0, 10, 2);
    EXPECT_EQ(palette.screenPalette[9][0], 240);
    EXPECT_EQ(palette.screenPalette[9][1], 255);
    EXPECT_EQ(palette.screenPalette[9][2], 250);
}

TEST_F(Palette, FirstAndLastEntriesAreBlackAndWhiteWhateverTheFile) {
    for (int channel = 0; channel < 3; channel++) {
        palette.palette[0][channel] = 40;
        palette.palette[255][channel] = 10;
    }
    setPaletteLevels(64, 0, 0, 0);
    ASSERT_EQ(setupDisplay(320, 200, 70, noDirectDraw), 1);
    setPaletteLevels(64, 5, 5, 5);
    applyPalette();
    std::memset(frameBuffer.pixels, 0, 160 * 200);
    for (uint32_t y = 0; y < 200; y++) std::memset(frameBuffer.pixels + y * 320 + 160, 255, 160);
    presentFrame();
    EXPECT_EQ(simLastPicture()->at(0, 0), 0x000000u);
    EXPECT_EQ(simLastPicture()->at(319, 199), 0xFFFFFFu);
    for (int i = 0; i < 256; i++) EXPECT_EQ(palette.screenPalette[i][3], 4) << i; // PC_NOCOLLAPSE
}

TEST_F(Palette, FileMustHoldAtLeast768Bytes) {
    WorkingFolder folder;
    std::filesystem::create_directory(folder.file("data"));
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i % 64);
    resetPaletteState();

    EXPECT_EQ(loadPalette("data\\qarn.pal"), 0); // missing

    writeBytes(folder.file("data/qarn.pal"), bytes.substr(0, 767));
    EXPECT_EQ(loadPalette("data\\qarn.pal"), 0);
    EXPECT_EQ(palette.screenPalette[1][0], 0); // no levels were set

    writeBytes(folder.file("data/qarn.pal"), bytes);
    EXPECT_EQ(loadPalette("data\\qarn.pal"), 1);
    EXPECT_EQ(std::memcmp(palette.palette, bytes.data(), 768), 0);
    EXPECT_EQ(palette.screenPalette[1][0], 3 * 4 + 3); // file byte 3 at level 64
}

TEST_F(Palette, SixteenBitDesktopPacksTheChannels) {
    simSetDesktop({1920, 1080, 16, 0xF800, 0x07E0, 0x001F});
    ASSERT_EQ(setupDisplay(320, 200, 70, 0), 1);
    palette.palette[7][0] = 63; // 255
    palette.palette[7][1] = 32; // 128
    palette.palette[7][2] = 0;
    setPaletteLevels(64, 0, 0, 0);
    applyPalette();
    EXPECT_EQ(palette.colourLookup[7], 31u << 11 | 32u << 5 | 0u);
    EXPECT_EQ(palette.colourLookup[255], 0xFFFFu);
    EXPECT_EQ(palette.colourLookup[0], 0u);
}

TEST(NearestColour, ExactMatchesAndTiesFromWhereTheLastSearchStopped) {
    uint8_t system[256][4] = {};
    uint8_t screen[256][4] = {};
    uint32_t lookup[256];

    // Distinct system entries: every screen colour taken from one of them finds that one.
    for (int k = 0; k < 256; k++) {
        system[k][0] = uint8_t(k);
        system[k][1] = uint8_t(255 - k);
        system[k][2] = uint8_t(k * 7);
    }
    for (int j = 0; j < 256; j++) std::memcpy(screen[j], system[(j * 89 + 17) & 255], 3);
    nearestColourLookup(system, screen, lookup);
    for (int j = 0; j < 256; j++) EXPECT_EQ(lookup[j], uint32_t((j * 89 + 17) & 255)) << j;

    // Entries 40 and 200 are the same grey. Index 0 matches entry 120 exactly and the cursor
    // stays there, so index 1, equally near to both greys, meets 200 first.
    for (auto& entry : system) entry[0] = 255, entry[1] = 0, entry[2] = 255;
    std::memcpy(system[40], "\x64\x64\x64", 3);
    std::memcpy(system[200], "\x64\x64\x64", 3);
    std::memcpy(system[120], "\x0A\x14\x1E", 3);
    for (auto& entry : screen) std::memcpy(entry, "\x0A\x14\x1E", 3);
    std::memcpy(screen[1], "\x65\x64\x64", 3);
    nearestColourLookup(system, screen, lookup);
    EXPECT_EQ(lookup[0], 120u);
    EXPECT_EQ(lookup[1], 200u);
    EXPECT_EQ(lookup[2], 120u);
}

TEST_F(Palette, EachDeviceGetsThePaletteInItsOwnForm) {
    // Full screen: the hardware palette, whole.
    ASSERT_EQ(setupDisplay(320, 200, 70, forceFullScreen), 1);
    setPaletteLevels(40, 0, 0, 0);
    int32_t sets = simDisplayCounts().devicePaletteSets;
    applyPalette();
    EXPECT_EQ(simDisplayCounts().devicePaletteSets, sets + 1);
    EXPECT_EQ(std::memcmp(simDevicePaletteEntries(), palette.screenPalette, sizeof palette.screenPalette), 0);

    // The blit path on a deep desktop: the colour table, handed to the section at the next blit.
    ASSERT_EQ(setupDisplay(320, 200, 70, forceWindowed | noDirectDraw), 1);
    setPaletteLevels(64, 0, 0, 0);
    applyPalette();
    EXPECT_EQ(display.colourTableDirty, 1);
    presentFrame();
    const uint8_t(*table)[4] = simSectionColourTable();
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(table[i][0], palette.screenPalette[i][2]);
        EXPECT_EQ(table[i][1], palette.screenPalette[i][1]);
        EXPECT_EQ(table[i][2], palette.screenPalette[i][0]);
        EXPECT_EQ(table[i][3], 0);
    }

    // An 8-bit desktop: the last 20 logical entries may collapse, the palette is realized, and the
    // direct path looks every colour up in the system palette.
    simSetDesktop({1024, 768, 8, 0, 0, 0});
    for (uint32_t flags : {uint32_t(noDirectDraw), 0u}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(setupDisplay(320, 200, 70, flags), 1);
        int32_t realizes = simDisplayCounts().realizes;
        int32_t reads = simDisplayCounts().systemPaletteReads;
        std::memset(palette.colourLookup, 0, sizeof palette.colourLookup);
        applyPalette();
        EXPECT_EQ(simDisplayCounts().realizes, realizes + 1);
        if (flags) {
            EXPECT_EQ(display.logicalPalette[235][3], 4);
            EXPECT_EQ(display.logicalPalette[236][3], 0);
            EXPECT_EQ(display.colourTableDirty, 1);
        } else {
            EXPECT_EQ(simDisplayCounts().systemPaletteReads, reads + 1);
            for (int j = 10; j < 246; j++) EXPECT_EQ(palette.colourLookup[j], uint32_t(j)) << j;
        }
    }

    // Without a display nothing is handed anywhere.
    shutdownDisplay();
    std::memset(palette.colourLookup, 0xAB, sizeof palette.colourLookup);
    applyPalette();
    EXPECT_EQ(palette.colourLookup[3], 0xABABABABu);
}

} // namespace
