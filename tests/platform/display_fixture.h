#pragma once
// A fresh editor process with its window open and active, a palette whose colours are all
// distinct and never black, and helpers to draw into the frame and read back what reached the
// simulated screen.
#include "platform/display.h"
#include "platform/host_sim_display.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/window.h"
#include "render/primitives.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <vector>

class DisplayTest : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(openWindow("QARN Editor"));
        input.appActive = 1;
        input.cursorMode = cursorCapturedAlways;
        // Red and green together tell every entry apart; no channel is below 16, so none is black.
        for (int i = 0; i < 256; i++) {
            palette.palette[i][0] = int8_t(16 + (i & 31));
            palette.palette[i][1] = int8_t(16 + (i >> 5) * 6);
            palette.palette[i][2] = int8_t(20 + (i * 5) % 44);
        }
        setPaletteLevels(64, 0, 0, 0);
    }
    void TearDown() override { resetEditorAndHost(); }

  public:
    static void useModes(std::vector<HostDisplayMode> modes) { simSetDisplayModes(modes); }

    // The colour palette index i shows as, 0xRRGGBB.
    static uint32_t colourOf(int i) {
        const uint8_t* e = palette.screenPalette[i];
        return uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
    }

    // A frame whose every pixel differs from its neighbours, indices 10 to 209.
    static uint8_t patternAt(uint32_t x, uint32_t y) { return uint8_t(10 + (x + 3 * y) % 200); }
    static void drawPattern() {
        for (uint32_t y = 0; y < frameBuffer.height; y++)
            for (uint32_t x = 0; x < frameBuffer.width; x++)
                frameBuffer.pixels[y * frameBuffer.width + x] = patternAt(x, y);
    }

    static bool objectsAllReleased() {
        SimDisplayObjects o = simDisplayObjects();
        return o.surfaces == 0 && o.clippers == 0 && o.devicePalettes == 0 && o.sections == 0 &&
               o.gdiPalettes == 0 && o.windowDCs == 0 && o.memoryDCs == 0 && !o.driverLibrary &&
               !o.driverObject && !o.driverInterface;
    }

    // Rows [top, bottom) of a picture are black across its whole width.
    static bool rowsBlack(const SimPicture& p, int32_t top, int32_t bottom) {
        for (int32_t y = top; y < bottom; y++)
            for (int32_t x = 0; x < p.width; x++)
                if (p.at(x, y) != 0) return false;
        return true;
    }
};
