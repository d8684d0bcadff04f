#pragma once
// Display set-up and shutdown: the three ways of showing the 320 x 200 picture.
#include "platform/host.h"
#include <cstdint>

enum DisplayFlags : uint32_t {
    scaleMode = 0x3,
    doubleBuffer = 0x4,
    tripleBuffer = 0x8,
    waitVerticalBlank = 0x10,
    forceFullScreen = 0x20,
    forceWindowed = 0x40,
    noFullScreenToggle = 0x80,
    noDirectDraw = 0x100,
};

struct DisplayState {
    // Arguments of the last call, for resetupDisplay.
    uint32_t lastWidth, lastHeight;
    int32_t lastRate;
    uint32_t lastFlags;
    // Options of the current set-up.
    uint32_t scaleMode;
    int32_t waitVerticalBlank;
    int32_t noFullScreenToggle;
    int32_t useDirectDraw;
    int32_t fullScreen;
    int32_t fullScreenActive;
    uint32_t frameWidth, frameHeight;
    uint32_t outputWidth, outputHeight;
    uint32_t screenWidth, screenHeight, screenDepth;
    uint32_t refreshRate;
    int32_t windowX, windowY;
    int32_t redShift, greenShift, blueShift;
    uint32_t redLevels, greenLevels, blueLevels;
    int32_t bufferCount;
    int32_t clearCountdown;
    // Direct path objects.
    HostSurface* primary;
    HostSurface* backBuffer;
    HostSurface* offscreen;
    HostClipper* clipper;
    HostDevicePalette* devicePalette;
    int32_t driverLibraryLoaded, driverObjectCreated, driverInterfaceQueried;
    // Blit path objects.
    HostSection* section;
    uint8_t* sectionPixels;
    uint8_t colourTable[256][4]; // blue, green, red, 0
    int32_t colourTableDirty;
    uint8_t logicalPalette[256][4]; // red, green, blue, flags (version 0x300, 256 entries)
    HostGdiPalette* gdiPalette;
    HostGdiPalette* replacedPalette;
    int32_t paletteInitPending;
    int32_t setupRunning, shutdownRunning;
};

extern DisplayState display;

void resetDisplayState(); // start-up values, for tests

int setupDisplay(uint32_t width, uint32_t height, int32_t rate, uint32_t flags);
int resetupDisplay();
void shutdownDisplay();
void requestFullClear();
void maskToShiftAndLevels(uint32_t mask, int32_t* shift, uint32_t* levels);
