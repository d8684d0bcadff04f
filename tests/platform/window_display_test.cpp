// The window's messages that reach the display: Alt+Enter and activation.
#include "tests/platform/display_fixture.h"

#include <cstring>

namespace {

using WindowDisplay = DisplayTest;

// Enter's scan code 28 and virtual key 13, sent as a system key-down, which is how the window sees
// Alt+Enter.
HostMessage altEnter() {
    HostMessage m = {};
    m.kind = HostMessageKind::sysKeyDown;
    m.scanCode = 28;
    m.virtualKey = 13;
    return m;
}

TEST_F(WindowDisplay, AltEnterSwitchesOnlyOnTheDirectPathAndWhenAllowed) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool switches;
    } cases[] = {
        {"direct path", tripleBuffer, true},
        {"toggle forbidden", tripleBuffer | noFullScreenToggle, false},
        {"blit path", noDirectDraw, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts windowed, so a switch shows as fullScreen going from 0 to 1.
        display.fullScreen = 0;
        ASSERT_EQ(setupDisplay(320, 200, 70, c.flags), 1);
        std::memset(input.keyState, 0, sizeof input.keyState);
        // Both kinds of set-up are counted, so a switch shows as exactly one new primary or
        // section.
        int32_t setups = simDisplayCounts().primariesCreated + simDisplayCounts().sectionsCreated;

        windowProc(altEnter());
        // The key reaches the key state whether or not the window switches.
        EXPECT_EQ(input.keyState[28], 1);
        EXPECT_EQ(display.fullScreen, c.switches ? 1 : 0);
        EXPECT_EQ(display.fullScreenActive, c.switches ? 1 : 0);
        EXPECT_EQ(simDisplayCounts().primariesCreated + simDisplayCounts().sectionsCreated,
                  setups + (c.switches ? 1 : 0));

        // Held down, every repeat switches again.
        windowProc(altEnter());
        // Where it switched, the repeat switches back; elsewhere it stays windowed. The frame
        // buffer must be usable either way.
        EXPECT_EQ(display.fullScreenActive, 0);
        EXPECT_TRUE(frameBuffer.ready);
    }
}

TEST_F(WindowDisplay, ActivationAppliesThePaletteAgainAndClearsEveryBuffer) {
    ASSERT_EQ(setupDisplay(320, 200, 70, forceFullScreen | tripleBuffer), 1);
    while (simPendingMessages()) pumpMessage(); // the first showing's own activation
    presentFrame();
    presentFrame();
    presentFrame();
    // The three presentations used up the countdown, so the 3 seen after activation can only come
    // from the activation.
    ASSERT_EQ(display.clearCountdown, 0);

    // Setting levels changes screenPalette but not the device, so a matching device palette
    // afterwards shows that activation handed it over.
    setPaletteLevels(20, 0, 0, 0); // not handed over yet
    ASSERT_NE(std::memcmp(simDevicePaletteEntries(), palette.screenPalette, sizeof palette.screenPalette), 0);
    simActivate(simNow(), false);
    simActivate(simNow(), true);
    // Two pumps take the two activation messages queued above.
    pumpMessage();
    pumpMessage();
    EXPECT_EQ(input.appActive, 1);
    EXPECT_EQ(display.clearCountdown, 3);
    EXPECT_EQ(std::memcmp(simDevicePaletteEntries(), palette.screenPalette, sizeof palette.screenPalette), 0);
}

} // namespace
