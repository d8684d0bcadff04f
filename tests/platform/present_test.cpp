// Frame presentation: the converters on small frames, and what reaches the simulated screen in
// each of the three ways.
#include "platform/present.h"
#include "platform/shown_picture.h"
#include "tests/platform/display_fixture.h"

#include <cstring>
#include <string>

namespace {

// ---- The converters ---------------------------------------------------------------------------

struct Converter {
    const char* name;
    void (*convert)(uint8_t*, const uint8_t*, int32_t);
    uint32_t bytesPerPixel;
    bool throughLookup;
};

const Converter converters[] = {
    {"copyPixels8", copyPixels8, 1, false},        {"convertPixels8", convertPixels8, 1, true},
    {"convertPixels16", convertPixels16, 2, true}, {"convertPixels24", convertPixels24, 3, true},
    {"convertPixels32", convertPixels32, 4, true},
};

class Converters : public testing::Test {
  protected:
    void SetUp() override {
        resetDisplayState();
        resetPaletteState();
        // Every byte of every value differs, so a wrong byte order or a short store shows.
        for (uint32_t i = 0; i < 256; i++)
            palette.colourLookup[i] = 0x80000000u | i << 16 | (255 - i) << 8 | (i ^ 0x5A);
    }
    void TearDown() override {
        resetDisplayState();
        resetPaletteState();
    }
};

TEST_F(Converters, EveryConverterAtEveryScaleWritesExactlyThePicture) {
    constexpr uint32_t width = 32, height = 3, padding = 8;
    constexpr uint8_t untouched = 0xEE;
    uint8_t source[width * height];
    for (uint32_t i = 0; i < sizeof source; i++) source[i] = uint8_t(i * 37 + 11);

    for (const Converter& c : converters) {
        for (uint32_t scale : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + " scale " + std::to_string(scale));
            display.frameWidth = width;
            display.frameHeight = height;
            display.scaleMode = scale;
            const uint32_t factor = scale ? 2 : 1;
            const int32_t pitch = int32_t(width * factor * c.bytesPerPixel + padding);
            std::vector<uint8_t> out(size_t(pitch) * height * factor, untouched);
            c.convert(out.data(), source, pitch);

            bool allRight = true;
            for (uint32_t row = 0; row < height * factor; row++) {
                const uint8_t* line = out.data() + size_t(row) * size_t(pitch);
                // Scale mode 1 writes each source row once; the row below keeps what it held.
                bool written = scale != 1 || row % 2 == 0;
                for (uint32_t px = 0; px < width * factor; px++) {
                    uint8_t index = source[(row / factor) * width + px / factor];
                    uint32_t value = c.throughLookup ? palette.colourLookup[index] : index;
                    for (uint32_t b = 0; b < c.bytesPerPixel; b++) {
                        uint8_t expected = written ? uint8_t(value >> (8 * b)) : untouched;
                        if (line[px * c.bytesPerPixel + b] != expected) allRight = false;
                    }
                }
                for (uint32_t b = width * factor * c.bytesPerPixel; b < uint32_t(pitch); b++)
                    if (line[b] != untouched) allRight = false; // nothing beyond the row
            }
            EXPECT_TRUE(allRight);
        }
    }
}

TEST_F(Converters, TwentyFourBitPixelsAreStoredBlueGreenRed) {
    display.frameWidth = 16;
    display.frameHeight = 1;
    palette.colourLookup[5] = 0x00A1B2C3; // 0x00RRGGBB
    uint8_t source[16];
    std::memset(source, 5, sizeof source);
    uint8_t out[48] = {};
    convertPixels24(out, source, 48);
    EXPECT_EQ(out[0], 0xC3);
    EXPECT_EQ(out[1], 0xB2);
    EXPECT_EQ(out[2], 0xA1);
    EXPECT_EQ(out[45], 0xC3);
    EXPECT_EQ(out[47], 0xA1);
}

// ---- Presentation -----------------------------------------------------------------------------

using Presentation = DisplayTest;

constexpr uint32_t fullScreenTriple = forceFullScreen | tripleBuffer;

// The picture's pixel (x, y) shows the frame's pattern, doubled when scaled.
bool showsPattern(const SimPicture& p, int32_t left, int32_t top, uint32_t scale, bool oddRowsBlack) {
    uint32_t factor = scale ? 2 : 1;
    for (uint32_t y = 0; y < display.frameHeight * factor; y++)
        for (uint32_t x = 0; x < display.frameWidth * factor; x++) {
            bool blackRow = oddRowsBlack && y % 2 == 1;
            uint32_t expected =
                blackRow ? 0 : DisplayTest::colourOf(DisplayTest::patternAt(x / factor, y / factor));
            if (p.at(left + int32_t(x), top + int32_t(y)) != expected) return false;
        }
    return true;
}

TEST_F(Presentation, FullScreenCentresThePictureAndClearsEachBufferOnce) {
    useModes({{320, 240, 70}});
    ASSERT_EQ(setupDisplay(320, 200, 70, fullScreenTriple), 1);
    EXPECT_EQ(display.clearCountdown, 2); // the set-up's own black picture cleared the first buffer
    drawPattern();
    presentFrame();
    presentFrame();
    EXPECT_EQ(display.clearCountdown, 0);

    const std::vector<SimPicture>& shown = simPictures();
    ASSERT_EQ(shown.size(), 3u);
    for (const SimPicture& p : shown) {
        EXPECT_EQ(p.source, SimPictureSource::flip);
        EXPECT_TRUE(rowsBlack(p, 0, 20));
        EXPECT_TRUE(rowsBlack(p, 220, 240));
    }
    EXPECT_TRUE(showsPattern(shown.back(), 0, 20, 0, false));

    // The system took the surfaces: they come back with undefined contents, and a fourth
    // presentation does not clear again ... (the frame is unchanged, so presentation is told that
    // the screen lost it, or it would not hand the frame over at all)
    simLoseSurfaces();
    forgetShownPicture();
    presentFrame();
    EXPECT_EQ(simLastPicture()->at(0, 0), colourOf(0xCD));
    EXPECT_TRUE(showsPattern(*simLastPicture(), 0, 20, 0, false));
    // ... until a full clear is asked for, as activation does.
    requestFullClear();
    EXPECT_EQ(display.clearCountdown, 3);
    presentFrame();
    EXPECT_TRUE(rowsBlack(*simLastPicture(), 0, 20));
    EXPECT_EQ(display.clearCountdown, 2);
}

TEST_F(Presentation, FullScreenScaleModesDoubleThePicture) {
    useModes({{640, 400, 70}});
    for (uint32_t scale : {1u, 2u, 3u}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(setupDisplay(320, 200, 70, fullScreenTriple | scale), 1);
        EXPECT_EQ(display.screenWidth, 640u);
        drawPattern();
        presentFrame(); // a buffer that was just cleared: unwritten rows are black
        const SimPicture& p = *simLastPicture();
        ASSERT_EQ(p.width, 640);
        EXPECT_TRUE(showsPattern(p, 0, 0, scale, scale == 1));
    }
}

TEST_F(Presentation, WindowShowsTheRightColoursOnEveryDesktop) {
    struct Case {
        HostDisplayFormat desktop;
        uint32_t tolerance; // per channel, what fewer bits per channel lose
    } cases[] = {
        {{1920, 1080, 32, 0xFF0000, 0xFF00, 0xFF}, 0},
        {{1920, 1080, 32, 0xFF, 0xFF00, 0xFF0000}, 0}, // red in the low byte
        {{1920, 1080, 24, 0xFF0000, 0xFF00, 0xFF}, 0},
        {{1920, 1080, 16, 0xF800, 0x07E0, 0x001F}, 8},
        {{1920, 1080, 16, 0x7C00, 0x03E0, 0x001F}, 8},
        {{1920, 1080, 8, 0, 0, 0}, 0}, // realized into the system palette, found exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.bitsPerPixel) + " bits, red " +
                     std::to_string(c.desktop.redMask));
        simSetDesktop(c.desktop);
        for (uint32_t scale : {0u, 2u}) {
            ASSERT_EQ(setupDisplay(320, 200, 70, scale), 1);
            drawPattern();
            presentFrame();
            const SimPicture& p = *simLastPicture();
            ASSERT_EQ(p.source, SimPictureSource::blitToPrimary);
            ASSERT_EQ(p.width, int32_t(320 << (scale / 2)));
            uint32_t worst = 0;
            for (int32_t y = 0; y < p.height; y++)
                for (int32_t x = 0; x < p.width; x++) {
                    uint32_t want =
                        colourOf(patternAt(uint32_t(x) >> (scale / 2), uint32_t(y) >> (scale / 2)));
                    uint32_t got = p.at(x, y);
                    for (int shift : {0, 8, 16}) {
                        int32_t d = int32_t((want >> shift) & 255) - int32_t((got >> shift) & 255);
                        worst = std::max(worst, uint32_t(d < 0 ? -d : d));
                    }
                }
            EXPECT_LE(worst, c.tolerance) << "scale " << scale;
        }
    }
}

TEST_F(Presentation, BlitPathShowsTheSectionThroughItsColourTable) {
    for (uint32_t scale : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(setupDisplay(320, 200, 70, noDirectDraw | scale), 1);
        drawPattern();
        SimDisplayCounts before = simDisplayCounts();
        presentFrame();
        EXPECT_EQ(simDisplayCounts().bitBlts, before.bitBlts + 1);
        EXPECT_EQ(simDisplayCounts().locks, before.locks);
        EXPECT_EQ(display.colourTableDirty, 0);
        const SimPicture& p = *simLastPicture();
        ASSERT_EQ(p.source, SimPictureSource::bitBlt);
        EXPECT_TRUE(showsPattern(p, 0, 0, scale, scale == 1));
    }
}

TEST_F(Presentation, NothingIsDrawnInFullScreenWhileInactive) {
    ASSERT_EQ(setupDisplay(320, 200, 70, fullScreenTriple), 1);
    input.appActive = 0;
    SimDisplayCounts before = simDisplayCounts();
    int64_t pictures = simPictureCount();
    presentFrame();
    EXPECT_EQ(simDisplayCounts().locks + simDisplayCounts().failedLocks, before.locks + before.failedLocks);
    EXPECT_EQ(simPictureCount(), pictures);

    // A paint message in full screen draws nothing either.
    input.appActive = 1;
    HostMessage paint = {};
    paint.kind = HostMessageKind::paint;
    windowProc(paint);
    EXPECT_EQ(simPictureCount(), pictures);
}

TEST_F(Presentation, WindowStillBlitsWhenTheLockFails) {
    ASSERT_EQ(setupDisplay(320, 200, 70, 0), 1);
    drawPattern();
    simFailDisplayCall(SimDisplayCall::lockSurface, true);
    int32_t blits = simDisplayCounts().blitsToPrimary;
    presentFrame();
    EXPECT_EQ(simDisplayCounts().blitsToPrimary, blits + 1);
    EXPECT_TRUE(rowsBlack(*simLastPicture(), 0, 200)); // the previous, black contents
    simFailDisplayCall(SimDisplayCall::lockSurface, false);
    presentFrame();
    EXPECT_TRUE(showsPattern(*simLastPicture(), 0, 0, 0, false));
}

TEST_F(Presentation, VerticalBlankIsAwaitedWhereTheWayNeedsIt) {
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t begins, ends;
    } cases[] = {
        {"flip chain: after the flip", fullScreenTriple | waitVerticalBlank, 0, 1},
        {"single buffer: before the copy", forceFullScreen | waitVerticalBlank, 1, 0},
        {"window: before the blit", waitVerticalBlank, 1, 0},
        {"not asked", fullScreenTriple, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.fullScreen = 0;
        ASSERT_EQ(setupDisplay(320, 200, 70, c.flags), 1);
        drawPattern(); // a new frame: an unchanged one is not handed over at all
        SimDisplayCounts before = simDisplayCounts();
        presentFrame();
        EXPECT_EQ(simDisplayCounts().waitsForBlankBegin - before.waitsForBlankBegin, c.begins);
        EXPECT_EQ(simDisplayCounts().waitsForBlankEnd - before.waitsForBlankEnd, c.ends);
    }
}

// ---- Frames that would show nothing new --------------------------------------------------------

struct Way {
    const char* what;
    uint32_t flags;
};

const Way everyWay[] = {
    {"full screen, flip chain", fullScreenTriple},
    {"full screen, one buffer", forceFullScreen},
    {"window", 0},
    {"window, doubled", 2},
    {"blit path", noDirectDraw},
    {"blit path, doubled", noDirectDraw | 2},
};

// Set up with palette entries 0 and 1 both black, as in our game data, and presented until no
// full clear is pending; the screen then shows a frame of colour 0.
void setUpQuietly(const Way& way) {
    palette.palette[1][0] = palette.palette[1][1] = palette.palette[1][2] = 0;
    setPaletteLevels(64, 0, 0, 0);
    display.fullScreen = 0;
    ASSERT_EQ(setupDisplay(320, 200, 70, way.flags), 1);
    while (simPendingMessages()) pumpMessage(); // the first showing's own activation
    while (display.useDirectDraw && display.clearCountdown > 0) presentFrame();
    ASSERT_EQ(DisplayTest::colourOf(1), 0u);
}

// How many pictures reached the screen for one presentation of the frame as it is now.
int64_t picturesFor() {
    int64_t before = simPictureCount();
    presentFrame();
    return simPictureCount() - before;
}

TEST_F(Presentation, OnlyFramesThatShowOtherColoursAreHandedOver) {
    for (const Way& way : everyWay) {
        SCOPED_TRACE(way.what);
        setUpQuietly(way);
        clearFrame(0);
        EXPECT_EQ(picturesFor(), 0) << "the same frame again";
        clearFrame(1);
        EXPECT_EQ(picturesFor(), 0) << "the other black background";
        clearFrame(0);
        EXPECT_EQ(picturesFor(), 0) << "back to the first background";

        plotPixel(319, 199, 2);
        EXPECT_EQ(picturesFor(), 1) << "one pixel in another colour";
        const SimPicture& shown = *simLastPicture();
        EXPECT_EQ(shown.at(shown.width - 1, shown.height - 1), colourOf(2));
        EXPECT_EQ(picturesFor(), 0);
        clearFrame(1); // black like the frames before that pixel, but not like the screen now
        EXPECT_EQ(picturesFor(), 1) << "the pixel gone";
        EXPECT_EQ(picturesFor(), 0);
    }
}

TEST_F(Presentation, AnythingThatChangesTheScreenSendsTheSameFrameOutAgain) {
    struct Change {
        const char* what;
        void (*make)();
    } changes[] = {
        {"a brightness change",
         [] {
             setPaletteLevels(32, 0, 0, 0);
             applyPalette();
         }},
        {"an expose",
         [] {
             windowProc(HostMessage{HostMessageKind::paint, 0, 0, 0, 0, 0});
         }},
        {"a display change",
         [] {
             windowProc(HostMessage{HostMessageKind::displayChange, 0, 0, 0, 0, 0});
         }},
    };
    for (const Way& way : everyWay) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(way.what) + ", " + change.what);
            setUpQuietly(way);
            drawPattern();
            ASSERT_EQ(picturesFor(), 1);
            ASSERT_EQ(picturesFor(), 0);
            change.make();
            drawPattern(); // the same frame (a window's set-up after the display change left it black)
            EXPECT_EQ(picturesFor(), 1);
            EXPECT_TRUE(showsPattern(*simLastPicture(), 0, 0, display.scaleMode, false));
            EXPECT_EQ(picturesFor(), 0);
        }
    }
}

} // namespace
