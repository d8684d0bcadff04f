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

// Each member's initialiser is its start-up value.
struct DisplayState {
    // Arguments of the last call, for resetupDisplay.
    uint32_t lastWidth = 0, lastHeight = 0;
    int32_t lastRate = 0;
    uint32_t lastFlags = 0;
    // Options of the current set-up.
    uint32_t scaleMode = 0;
    int32_t waitVerticalBlank = 0;
    int32_t noFullScreenToggle = 0;
    int32_t useDirectDraw = 0;
    int32_t fullScreen = 0;
    int32_t fullScreenActive = 0;
    uint32_t frameWidth = 0, frameHeight = 0;
    uint32_t outputWidth = 0, outputHeight = 0;
    uint32_t screenWidth = 0, screenHeight = 0, screenDepth = 0;
    uint32_t refreshRate = 0;
    int32_t windowX = 0, windowY = 0;
    int32_t redShift = 0, greenShift = 0, blueShift = 0;
    uint32_t redLevels = 0, greenLevels = 0, blueLevels = 0;
    int32_t bufferCount = 0;
    int32_t clearCountdown = 0;
    // Direct path objects.
    HostSurface* primary = nullptr;
    HostSurface* backBuffer = nullptr;
    HostSurface* offscreen = nullptr;
    HostClipper* clipper = nullptr;
    HostDevicePalette* devicePalette = nullptr;
    int32_t driverLibraryLoaded = 0, driverObjectCreated = 0, driverInterfaceQueried = 0;
    // Blit path objects.
    HostSection* section = nullptr;
    uint8_t* sectionPixels = nullptr;
    uint8_t colourTable[256][4] = {}; // blue, green, red, 0
    int32_t colourTableDirty = 0;
    uint8_t logicalPalette[256][4] = {}; // red, green, blue, flags (version 0x300, 256 entries)
    HostGdiPalette* gdiPalette = nullptr;
    HostGdiPalette* replacedPalette = nullptr;
    // The process starts with the palette's black and white still to be fixed, as after a reset.
    int32_t paletteInitPending = 1;
    int32_t setupRunning = 0, shutdownRunning = 0;
};

extern DisplayState display;

void resetDisplayState(); // start-up values, for tests

int setupDisplay(uint32_t width, uint32_t height, int32_t rate, uint32_t flags);
int resetupDisplay();
void shutdownDisplay();
void requestFullClear();
void maskToShiftAndLevels(uint32_t mask, int32_t* shift, uint32_t* levels);
