// Display set-up and shutdown on the simulated driver: frame size, the full-screen mode choice,
// flip chains, the three ways, failures, window placement and re-entry.
#include "tests/platform/display_fixture.h"

#include <string>

namespace {

using DisplaySetup = DisplayTest;

// Full screen with the triple chain asked for, used wherever a case needs the full-screen path as
// ordinarily set up.
constexpr uint32_t fullScreenFlags = forceFullScreen | tripleBuffer;

// The frame width is the width rounded down to a multiple of 16: 330 gives 20 groups, so 320; 31
// gives one group, so 16; 8 gives none, so the set-up fails. A height of 0 fails too, although the
// width of 320 is still stored.
TEST_F(DisplaySetup, FrameWidthIsWholeGroupsOfSixteenAndAnEmptyFrameFails) {
    struct Case {
        uint32_t width, height;
        int result;
        uint32_t frameWidth;
    } cases[] = {{330, 200, 1, 320}, {320, 200, 1, 320}, {31, 7, 1, 16}, {8, 200, 0, 0}, {320, 0, 0, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(setupDisplay(c.width, c.height, 70, 0), c.result);
        EXPECT_EQ(display.frameWidth, c.frameWidth);
        EXPECT_EQ(frameBuffer.ready, c.result == 1);
        if (c.result) {
            EXPECT_EQ(frameBuffer.width, c.frameWidth);
            EXPECT_EQ(frameBuffer.height, c.height);
        } else {
            // A failed set-up must release every object it made on the way.
            EXPECT_TRUE(objectsAllReleased());
        }
    }
}

// Modes are walked in list order: the first mode that fits is kept, and a later fitting mode
// replaces it only if it is strictly smaller in both width and height. In the first case 640 x 480
// gives way to 320 x 240, but 320 x 200 does not displace 320 x 240 because its width is equal.
// Among modes of the chosen size, the rate nearest to the asked 70 wins, and on a tie the first
// one is kept.
TEST_F(DisplaySetup, FullScreenModeIsTheFirstStrictlySmallerFitThenTheNearestRate) {
    struct Case {
        const char* what;
        std::vector<HostDisplayMode> modes;
        uint32_t scaleMode;
        HostDisplayMode chosen;
    } cases[] = {
        {"a mode must be smaller in both directions",
         {{640, 480, 70}, {320, 240, 70}, {320, 200, 70}},
         0,
         {320, 240, 70}},
        {"the smaller one first", {{320, 200, 70}, {320, 240, 70}}, 0, {320, 200, 70}},
        {"modes too small are passed over",
         {{1024, 768, 70}, {320, 199, 70}, {800, 600, 70}},
         0,
         {800, 600, 70}},
        {"a doubled picture needs 640 x 400",
         {{320, 200, 70}, {800, 600, 70}, {640, 400, 70}},
         2,
         {640, 400, 70}},
        {"the nearest rate", {{320, 200, 60}, {320, 200, 75}}, 0, {320, 200, 75}},
        {"equally near: the first", {{320, 200, 65}, {320, 200, 75}}, 0, {320, 200, 65}},
        {"equally near, other order", {{320, 200, 75}, {320, 200, 65}}, 0, {320, 200, 75}},
        {"rates of other sizes do not count", {{320, 200, 60}, {640, 400, 70}}, 0, {320, 200, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useModes(c.modes);
        // The low bits of the flags carry the scale; 2 doubles 320 x 200, so the mode has to be at
        // least 640 x 400.
        ASSERT_EQ(setupDisplay(320, 200, 70, fullScreenFlags | c.scaleMode), 1);
        EXPECT_EQ(display.screenWidth, c.chosen.width);
        EXPECT_EQ(display.screenHeight, c.chosen.height);
        EXPECT_EQ(display.refreshRate, c.chosen.refreshRate);
        HostDisplayMode set = simCurrentDisplayMode();
        EXPECT_EQ(set.width, c.chosen.width);
        EXPECT_EQ(set.refreshRate, c.chosen.refreshRate);
        // Each case has to start from a released display and the desktop's mode.
        shutdownDisplay();
    }

    // Nothing large enough: the mode cannot be set and the set-up fails cleanly.
    useModes({{320, 200, 70}, {640, 399, 70}});
    // 320 x 200 is too small at scale 2 and 640 x 399 is one row short, so no mode fits. The mode
    // is then never changed and nothing is left allocated.
    EXPECT_EQ(setupDisplay(320, 200, 70, fullScreenFlags | 2), 0);
    EXPECT_FALSE(simDisplayModeChanged());
    EXPECT_FALSE(frameBuffer.ready);
    EXPECT_TRUE(objectsAllReleased());
}

// A triple chain tries two back buffers, then one, then none. A refused fetch of the back buffer
// also ends with the single primary.
TEST_F(DisplaySetup, FlipChainFallsBackFromThreeBuffersToOne) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<SimDisplayCall> refused;
        int32_t bufferCount;
    } cases[] = {
        {"triple", tripleBuffer, {}, 3},
        {"two back buffers refused", tripleBuffer, {SimDisplayCall::twoBackBuffers}, 2},
        {"both chains refused",
         tripleBuffer,
         {SimDisplayCall::twoBackBuffers, SimDisplayCall::oneBackBuffer},
         1},
        {"double asked", doubleBuffer, {}, 2},
        {"no chain asked", 0, {}, 1},
        {"back buffer cannot be fetched", tripleBuffer, {SimDisplayCall::backBufferFetch}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal is armed only for this case and is lifted again after the shutdown at the
        // end of the loop body.
        for (SimDisplayCall call : c.refused) simFailDisplayCall(call, true);
        ASSERT_EQ(setupDisplay(320, 200, 70, forceFullScreen | c.flags), 1);
        EXPECT_EQ(display.bufferCount, c.bufferCount);
        // Only a chain of two or more buffers has a back buffer to draw into.
        EXPECT_EQ(display.backBuffer != nullptr, c.bufferCount > 1);
        // The first picture is shown whichever way the chain came out.
        EXPECT_EQ(simLastPicture()->source,
                  c.bufferCount > 1 ? SimPictureSource::flip : SimPictureSource::primaryUnlock);
        shutdownDisplay();
        for (SimDisplayCall call : c.refused) simFailDisplayCall(call, false);
    }
}

// Each case makes one driver or host call fail. The result is 1 wherever that call is not needed
// or its failure is tolerated: the mode list in a window, the palette objects at 8 bits, the
// device palette outside full screen.
TEST_F(DisplaySetup, EveryFailureLeavesNothingBehind) {
    struct Case {
        SimDisplayCall call;
        uint32_t flags;
        uint32_t desktopBits;
        int result;
    } cases[] = {
        {SimDisplayCall::driverLibrary, 0, 32, 0},
        {SimDisplayCall::driverEntry, 0, 32, 0},
        {SimDisplayCall::driverObject, 0, 32, 0},
        {SimDisplayCall::driverInterface, 0, 32, 0},
        {SimDisplayCall::modeWalk, fullScreenFlags, 32, 0},
        {SimDisplayCall::modeWalk, 0, 32, 1}, // a window needs no mode list
        {SimDisplayCall::cooperativeLevel, fullScreenFlags, 32, 0},
        {SimDisplayCall::setDisplayMode, fullScreenFlags, 32, 0},
        {SimDisplayCall::plainPrimary, forceFullScreen, 32, 0},
        {SimDisplayCall::devicePalette, fullScreenFlags, 32, 0},
        {SimDisplayCall::attachDevicePalette, fullScreenFlags, 32, 0},
        {SimDisplayCall::cooperativeLevel, 0, 32, 0},
        {SimDisplayCall::getDisplayMode, 0, 32, 0},
        {SimDisplayCall::plainPrimary, 0, 32, 0},
        {SimDisplayCall::offscreenSurface, 0, 32, 0},
        {SimDisplayCall::clipper, 0, 32, 0},
        {SimDisplayCall::clipperWindow, 0, 32, 0},
        {SimDisplayCall::attachClipper, 0, 32, 0},
        {SimDisplayCall::count, 0, 4, 0}, // a desktop below 8 bits
        {SimDisplayCall::windowDC, noDirectDraw, 32, 0},
        {SimDisplayCall::section, noDirectDraw, 32, 0},
        {SimDisplayCall::gdiPalette, noDirectDraw, 8, 1}, // the palette is optional
        {SimDisplayCall::gdiPalette, 0, 8, 1},
        {SimDisplayCall::devicePalette, 0, 32, 1}, // only full screen has one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("call " + std::to_string(int(c.call)) + " flags " + std::to_string(c.flags) +
                     " desktop " + std::to_string(c.desktopBits));
        // Most cases use a 32-bit desktop; the 4-bit case has no injected failure (count) and
        // fails on the depth alone, while the palette cases need 8 bits.
        simSetDesktop({1920, 1080, c.desktopBits, 0, 0, 0});
        // A forced full-screen flag in an earlier case leaves fullScreen set, so it is cleared
        // before every case.
        display.fullScreen = 0;
        if (c.call != SimDisplayCall::count) simFailDisplayCall(c.call, true);
        EXPECT_EQ(setupDisplay(320, 200, 70, c.flags), c.result);
        EXPECT_EQ(frameBuffer.ready, c.result == 1);
        // The set-up flag must drop on every exit path, failed or not.
        EXPECT_EQ(display.setupRunning, 0);
        // The shutdown runs after failures as well, and it must not leave objects or a changed
        // mode behind.
        shutdownDisplay();
        EXPECT_TRUE(objectsAllReleased());
        EXPECT_FALSE(simDisplayModeChanged());
        if (c.call != SimDisplayCall::count) simFailDisplayCall(c.call, false);
    }
}

// With no window the set-up returns 0 before it touches the display it already has, but it still
// records the new arguments.
TEST_F(DisplaySetup, WithoutAWindowNothingIsTouched) {
    ASSERT_EQ(setupDisplay(320, 200, 70, 0), 1);
    window.windowExists = 0;
    EXPECT_EQ(setupDisplay(640, 480, 70, 0), 0);
    EXPECT_TRUE(frameBuffer.ready); // the display that exists stays
    EXPECT_EQ(frameBuffer.width, 320u);
    EXPECT_EQ(display.lastWidth, 640u); // but the arguments were stored for the next try
    window.windowExists = 1;
}

// forceWindowed wins over forceFullScreen, and noDirectDraw also forces a window. With neither
// force flag the earlier fullScreen value stands.
TEST_F(DisplaySetup, ForcedModesApplyOnceAndTheBlitPathIsAlwaysWindowed) {
    struct Case {
        uint32_t flags;
        int32_t fullScreenBefore;
        int32_t fullScreenAfter;
    } cases[] = {
        {forceFullScreen, 0, 1},
        {forceWindowed, 1, 0},
        {forceFullScreen | forceWindowed, 1, 0},
        {forceFullScreen | noDirectDraw, 1, 0},
        {0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        display.fullScreen = c.fullScreenBefore;
        // noFullScreenToggle is added to every case so that its effect on
        // display.noFullScreenToggle can be checked alongside the others.
        ASSERT_EQ(setupDisplay(320, 200, 70, c.flags | noFullScreenToggle), 1);
        EXPECT_EQ(display.fullScreen, c.fullScreenAfter);
        EXPECT_EQ(display.fullScreenActive, c.fullScreenAfter);
        // The force bits are left out of the stored flags, so a later re-set-up with the last
        // flags does not force the mode again.
        EXPECT_EQ(display.lastFlags,
                  (c.flags | noFullScreenToggle) & ~uint32_t(forceFullScreen | forceWindowed));
        EXPECT_EQ(display.noFullScreenToggle, 1);
        EXPECT_EQ(simWindow().style, c.fullScreenAfter ? HostWindowStyle::popup : HostWindowStyle::captioned);
    }
}

// Scale 2 in a window: the client area is 640 x 400, and the outer size is whatever the host adds
// for a captioned frame.
TEST_F(DisplaySetup, WindowedSetupShowsABlackPictureInTheClientArea) {
    ASSERT_EQ(setupDisplay(320, 200, 70, 2), 1);
    EXPECT_TRUE(simWindow().shown);
    EXPECT_EQ(display.outputWidth, 640u);
    EXPECT_EQ(display.outputHeight, 400u);
    int32_t outerWidth, outerHeight;
    hostAdjustWindowRect(HostWindowStyle::captioned, 640, 400, &outerWidth, &outerHeight);
    EXPECT_EQ(simWindow().width, outerWidth);
    EXPECT_EQ(simWindow().height, outerHeight);

    // The set-up shows exactly one picture, black across its whole height, and blits it to the
    // client area's screen position.
    ASSERT_EQ(simPictureCount(), 1);
    const SimPicture& first = *simLastPicture();
    EXPECT_EQ(first.source, SimPictureSource::blitToPrimary);
    EXPECT_EQ(first.width, 640);
    EXPECT_TRUE(rowsBlack(first, 0, first.height));
    int32_t originX = 0, originY = 0;
    // The client origin (0, 0) is converted to screen coordinates, which is where the blit has to
    // land.
    hostClientToScreen(&originX, &originY);
    EXPECT_EQ(first.destination.left, originX);
    EXPECT_EQ(first.destination.top, originY);
    EXPECT_EQ(first.destination.right, originX + 640);
    EXPECT_EQ(first.destination.bottom, originY + 400);
}

// The shift is the lowest bit of each colour mask, and the level count is 2 to the power of the
// mask's span. 0xF800 starts at bit 11 and is 5 bits wide, so shift 11 and 32 levels. At 24 bits
// with no masks, 8 bits each at 16, 8 and 0 are assumed.
TEST_F(DisplaySetup, DesktopLayoutGivesShiftsAndLevels) {
    struct Case {
        HostDisplayFormat desktop;
        int32_t shifts[3];
        uint32_t levels[3];
    } cases[] = {
        {{1920, 1080, 16, 0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {32, 64, 32}},
        {{1920, 1080, 16, 0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {32, 32, 32}},
        {{1920, 1080, 32, 0xFF0000, 0xFF00, 0xFF}, {16, 8, 0}, {256, 256, 256}},
        {{1920, 1080, 24, 0, 0, 0}, {16, 8, 0}, {256, 256, 256}}, // no masks given at 24 bits and more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop.redMask);
        simSetDesktop(c.desktop);
        ASSERT_EQ(setupDisplay(320, 200, 70, 0), 1);
        EXPECT_EQ(display.screenDepth, c.desktop.bitsPerPixel);
        EXPECT_EQ(display.redShift, c.shifts[0]);
        EXPECT_EQ(display.greenShift, c.shifts[1]);
        EXPECT_EQ(display.blueShift, c.shifts[2]);
        EXPECT_EQ(display.redLevels, c.levels[0]);
        EXPECT_EQ(display.greenLevels, c.levels[1]);
        EXPECT_EQ(display.blueLevels, c.levels[2]);
    }
}

// The span runs from the lowest set bit to the highest set bit, including any gap. 0x0810 has bits
// 4 and 11, a span of 8, so 256 levels. An empty mask gives shift 0 and one level, and a full
// 32-bit span overflows the uint32 count to 0.
TEST(MaskToShiftAndLevels, CountsFromTheLowestToTheHighestBit) {
    struct Case {
        uint32_t mask;
        int32_t shift;
        uint32_t levels;
    } cases[] = {
        {0xF800, 11, 32},   {0x07E0, 5, 64},     {0x001F, 0, 32},  {0xFF0000, 16, 256},
        {0, 0, 1},          {0x80000000, 31, 2}, {0x0810, 4, 256}, // a gap inside the mask still counts
        {0xFFFFFFFF, 0, 0},                                        // 2^32 levels do not fit: the count wraps
    };
    for (const Case& c : cases) {
        // The outputs start at values the function never produces, so a missing write shows up as
        // a failure.
        int32_t shift = -1;
        uint32_t levels = 99;
        maskToShiftAndLevels(c.mask, &shift, &levels);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(levels, c.levels) << std::hex << c.mask;
    }
}

// At scale 0 the frame draws straight into the section's pixels. At scales 1 and 2 it gets a block
// of its own, because the picture has to be scaled into the section.
TEST_F(DisplaySetup, BlitPathLendsTheSectionOnlyAtScaleZero) {
    for (uint32_t scale : {0u, 1u, 2u}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(setupDisplay(320, 200, 70, noDirectDraw | scale), 1);
        EXPECT_EQ(display.bufferCount, 1);
        EXPECT_EQ(frameBuffer.pixels == simSectionPixels(), scale == 0);
        EXPECT_EQ(frameBuffer.ownedBlock == nullptr, scale == 0);
    }
}

// The window's captioned place and size are saved before full screen and put back on return.
// resetupDisplay reuses the last flags, so the triple chain comes back.
TEST_F(DisplaySetup, FullScreenAndBackPutsTheWindowWhereItWas) {
    ASSERT_EQ(setupDisplay(320, 200, 70, tripleBuffer), 1);
    int32_t width = simWindow().width, height = simWindow().height;
    hostSetWindowPos(300, 250, width, height); // the user moves the window

    display.fullScreen = 1;
    ASSERT_EQ(resetupDisplay(), 1);
    EXPECT_EQ(simWindow().style, HostWindowStyle::popup);
    EXPECT_EQ(simWindow().x, 0);
    EXPECT_EQ(simWindow().y, 0);
    EXPECT_EQ(simWindow().width, int32_t(display.screenWidth));
    EXPECT_EQ(display.bufferCount, 3); // the last flags are used again

    display.fullScreen = 0;
    ASSERT_EQ(resetupDisplay(), 1);
    EXPECT_EQ(simWindow().style, HostWindowStyle::captioned);
    EXPECT_EQ(simWindow().x, 300);
    EXPECT_EQ(simWindow().y, 250);
    EXPECT_EQ(simWindow().width, width);
    EXPECT_EQ(simWindow().height, height);
    EXPECT_FALSE(simDisplayModeChanged());
}

// The counts are compared relative to the values after the first set-up, so only the primaries
// made later are counted.
TEST_F(DisplaySetup, DisplayChangeDuringASetupStartsNoSecondOne) {
    display.fullScreen = 1;
    ASSERT_EQ(setupDisplay(320, 200, 70, tripleBuffer), 1);
    int32_t primaries = simDisplayCounts().primariesCreated;
    int32_t changes = simDisplayCounts().displayChangesSent;

    // Back to the window: the shutdown inside the set-up restores the desktop's mode, and the
    // system announces that at once, while the set-up runs.
    display.fullScreen = 0;
    // Restoring the desktop mode sends a display change while setupRunning is set, and the window
    // procedure does not start a nested set-up; only one new primary results.
    EXPECT_EQ(resetupDisplay(), 1);
    EXPECT_EQ(simDisplayCounts().displayChangesSent, changes + 1);
    EXPECT_EQ(simDisplayCounts().primariesCreated, primaries + 1);
    EXPECT_EQ(display.fullScreenActive, 0);
    EXPECT_EQ(display.setupRunning, 0);
    EXPECT_TRUE(frameBuffer.ready);

    // Outside a set-up the same message in a window does build the display again.
    HostMessage change = {};
    change.kind = HostMessageKind::displayChange;
    windowProc(change);
    EXPECT_EQ(simDisplayCounts().primariesCreated, primaries + 2);
    EXPECT_TRUE(frameBuffer.ready);
}

// A full-screen triple chain is shut down after a drawn frame. Each of the three buffers is
// presented black before release, giving three extra pictures.
TEST_F(DisplaySetup, ShutdownBlanksEveryBufferAndReleasesEverything) {
    ASSERT_EQ(setupDisplay(320, 200, 70, fullScreenFlags), 1);
    drawPattern();
    presentFrame();
    int64_t before = simPictureCount();
    ASSERT_FALSE(rowsBlack(*simLastPicture(), 0, 200));

    shutdownDisplay();
    ASSERT_EQ(simPictureCount(), before + 3);
    for (size_t i = simPictures().size() - 3; i < simPictures().size(); i++)
        EXPECT_TRUE(rowsBlack(simPictures()[i], 0, simPictures()[i].height)) << i;
    EXPECT_FALSE(frameBuffer.ready);
    EXPECT_FALSE(simDisplayModeChanged());
    // The desktop mode is restored by an explicit call, once.
    EXPECT_EQ(simDisplayCounts().restoreDisplayMode, 1); // asked for, not left to the driver's release
    EXPECT_FALSE(simExclusiveMode());
    EXPECT_TRUE(objectsAllReleased());
    // fullScreenActive outlives the shutdown, because the next set-up uses it to decide where to
    // place the window.
    EXPECT_EQ(display.fullScreenActive, 1); // kept for the next set-up's placement rule

    shutdownDisplay(); // safe with nothing set up
    EXPECT_TRUE(objectsAllReleased());
}

// Both the driver path and the blit path select the editor's palette into the window on an 8-bit
// desktop and restore the previous palette on shutdown.
TEST_F(DisplaySetup, EightBitDesktopSelectsTheEditorsPaletteAndPutsTheOldOneBack) {
    simSetDesktop({1024, 768, 8, 0, 0, 0});
    for (uint32_t flags : {0u, uint32_t(noDirectDraw)}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(setupDisplay(320, 200, 70, flags), 1);
        EXPECT_EQ(simWindowPaletteIsEditors(), 1);
        shutdownDisplay();
        EXPECT_EQ(simWindowPaletteIsEditors(), 0);
        EXPECT_TRUE(objectsAllReleased());
    }
}

} // namespace
