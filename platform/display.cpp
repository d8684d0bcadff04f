// Display set-up and shutdown: builds the device the 8-bit picture is shown on, in one of three
// ways (direct path full screen with a flip chain, direct path in a window through an off-screen
// surface, or the blit path with an 8-bit section), and tears it down again.
#include "platform/display.h"

#include "platform/frame_buffer.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/shown_picture.h"
#include "platform/window.h"

#include <cstring>

DisplayState display;

void resetDisplayState() {
    display = {};
}

namespace {

// Far more than any driver offers; a longer list is cut here.
constexpr int32_t modeListCapacity = 1024;
constexpr uint32_t noMode = 0x7FFFFFFF;

// The smallest mode that holds the picture, then the refresh rate nearest to the one asked for.
// Both passes walk the whole list; the first of equal candidates wins.
bool chooseDisplayMode(int32_t rate) {
    HostDisplayMode modes[modeListCapacity];
    int32_t total = hostEnumDisplayModes(modes, modeListCapacity);
    if (total < 0) return false;
    int32_t count = total < modeListCapacity ? total : modeListCapacity;

    uint32_t bestWidth = noMode, bestHeight = noMode;
    for (int32_t i = 0; i < count; i++) {
        const HostDisplayMode& m = modes[i];
        if (m.width < bestWidth && m.height < bestHeight && m.width >= display.outputWidth &&
            m.height >= display.outputHeight) {
            bestWidth = m.width;
            bestHeight = m.height;
        }
    }
    display.screenWidth = bestWidth;
    display.screenHeight = bestHeight;

    int64_t bestDifference = 0x7FFFFFFF;
    for (int32_t i = 0; i < count; i++) {
        const HostDisplayMode& m = modes[i];
        if (m.width != bestWidth || m.height != bestHeight) continue;
        int64_t difference = int64_t(rate) - int64_t(m.refreshRate);
        if (difference < 0) difference = -difference;
        if (difference < bestDifference) {
            display.refreshRate = m.refreshRate;
            bestDifference = difference;
        }
    }
    return true;
}

// The direct path comes up: the window is shown, the driver is loaded, and in full screen a mode
// is chosen.
bool probeDriver(int32_t rate) {
    hostShowWindow(true);
    if (!hostLoadDriverLibrary()) return false;
    display.driverLibraryLoaded = 1;
    if (!hostFindDriverEntry()) return false;
    if (!hostCreateDriverObject()) return false;
    display.driverObjectCreated = 1;
    if (!hostQueryDriverInterface()) return false;
    display.driverInterfaceQueried = 1;
    if (display.fullScreen && !chooseDisplayMode(rate)) return false;
    return true;
}

bool probeWindowDC() {
    HostDeviceContext* context = hostGetWindowDC();
    if (!context) return false;
    int32_t width = 0, height = 0, bits = 0;
    hostGetDeviceCaps(context, &width, &height, &bits);
    display.screenWidth = uint32_t(width);
    display.screenHeight = uint32_t(height);
    display.screenDepth = uint32_t(bits);
    hostReleaseWindowDC(context);
    return true;
}

// Hidden, restyled, moved, shown: a borderless window over the whole mode, or a captioned window
// whose client area holds the picture, at the remembered position.
void placeWindow() {
    if (!display.fullScreenActive) {
        int32_t left = 0, top = 0;
        if (hostGetWindowPlacement(&left, &top)) {
            display.windowX = left;
            display.windowY = top;
        } else {
            display.windowX = 0;
            display.windowY = 0;
        }
    }
    hostShowWindow(false);
    if (display.fullScreen) {
        hostSetWindowStyle(HostWindowStyle::popup);
        hostSetWindowPos(0, 0, int32_t(display.screenWidth), int32_t(display.screenHeight));
    } else {
        int32_t outerWidth = 0, outerHeight = 0;
        hostAdjustWindowRect(HostWindowStyle::captioned, int32_t(display.outputWidth),
                             int32_t(display.outputHeight), &outerWidth, &outerHeight);
        hostSetWindowStyle(HostWindowStyle::captioned);
        hostSetWindowPos(display.windowX, display.windowY, outerWidth, outerHeight);
    }
    hostShowWindow(true);
}

// Exclusive mode, the 8-bit display mode and the richest flip chain the driver grants.
bool buildFullScreen(uint32_t flags) {
    if (!hostSetCooperativeLevel(true)) return false;
    display.screenDepth = 8;
    if (!hostSetDisplayMode(display.screenWidth, display.screenHeight, 8, display.refreshRate)) return false;
    HostSurface* primary = nullptr;
    if (flags & tripleBuffer) {
        primary = hostCreatePrimarySurface(2);
        display.bufferCount = 3;
    }
    if (!primary && (flags & (doubleBuffer | tripleBuffer))) {
        primary = hostCreatePrimarySurface(1);
        display.bufferCount = 2;
    }
    if (!primary) {
        primary = hostCreatePrimarySurface(0);
        display.bufferCount = 1;
    }
    if (!primary) return false;
    display.primary = primary;
    display.backBuffer = hostGetAttachedBackBuffer(primary);
    if (!display.backBuffer) display.bufferCount = 1;
    return true;
}

// Normal sharing, the desktop's own pixel layout, and an off-screen surface in its format that is
// blitted through a clipper into the window.
bool buildWindowed() {
    if (!hostSetCooperativeLevel(false)) return false;
    HostDisplayFormat format = {};
    if (!hostGetDisplayMode(&format) || format.bitsPerPixel < 8) return false;
    display.screenWidth = format.width;
    display.screenHeight = format.height;
    display.screenDepth = format.bitsPerPixel;
    if (display.screenDepth > 8) {
        maskToShiftAndLevels(format.redMask, &display.redShift, &display.redLevels);
        maskToShiftAndLevels(format.greenMask, &display.greenShift, &display.greenLevels);
        maskToShiftAndLevels(format.blueMask, &display.blueShift, &display.blueLevels);
        if (display.screenDepth >= 24 && !format.redMask && !format.greenMask && !format.blueMask) {
            display.redShift = 16, display.greenShift = 8, display.blueShift = 0;
            display.redLevels = display.greenLevels = display.blueLevels = 256;
        }
    }
    display.primary = hostCreatePrimarySurface(0);
    display.bufferCount = 1;
    if (!display.primary) return false;
    display.offscreen = hostCreateOffscreenSurface(display.outputWidth, display.outputHeight);
    if (!display.offscreen) return false;
    display.clipper = hostCreateClipper();
    if (!display.clipper) return false;
    if (!hostSetClipperWindow(display.clipper)) return false;
    return hostAttachClipper(display.primary, display.clipper);
}

// A top-down 8-bit section of the output size, its colour table black until the palette arrives.
bool buildSection() {
    display.bufferCount = 1;
    std::memset(display.colourTable, 0, sizeof display.colourTable);
    HostDeviceContext* context = hostGetWindowDC();
    if (!context) return false;
    display.section = hostCreateSection(context, int32_t(display.outputWidth), int32_t(display.outputHeight),
                                        display.colourTable, &display.sectionPixels);
    hostReleaseWindowDC(context);
    return display.section != nullptr;
}

// Once per process: every screen entry PC_NOCOLLAPSE, the ends black and white.
void initialisePaletteOnce() {
    if (!display.paletteInitPending) return;
    for (auto& entry : palette.screenPalette) entry[3] = 4;
    for (auto& entry : display.logicalPalette) entry[3] = 0;
    std::memset(palette.colourLookup, 0, sizeof palette.colourLookup);
    std::memset(palette.screenPalette[0], 0, 3);
    std::memset(palette.screenPalette[255], 255, 3);
    display.paletteInitPending = 0;
}

// The hardware palette in full screen; on an 8-bit desktop a GDI palette in the window's context,
// which is optional.
bool buildDevicePalette() {
    if (display.fullScreen) {
        display.devicePalette = hostCreateDevicePalette(palette.screenPalette);
        if (!display.devicePalette) return false;
        return hostAttachDevicePalette(display.primary, display.devicePalette);
    }
    if (display.screenDepth != 8) return true;
    HostDeviceContext* context = hostGetWindowDC();
    if (!context) return true;
    display.gdiPalette = hostCreateGdiPalette(display.logicalPalette);
    if (display.gdiPalette) display.replacedPalette = hostSelectPalette(context, display.gdiPalette);
    hostReleaseWindowDC(context);
    return true;
}

int failSetup() {
    display.setupRunning = 0;
    shutdownDisplay();
    return 0;
}

} // namespace

int setupDisplay(uint32_t width, uint32_t height, int32_t rate, uint32_t flags) {
    // A message delivered by one of the calls below may ask for another set-up; this one goes on.
    if (display.setupRunning) return 1;
    display.setupRunning = 1;

    display.lastWidth = width;
    display.lastHeight = height;
    display.lastRate = rate;
    display.lastFlags = flags & ~uint32_t(forceFullScreen | forceWindowed); // forced once only

    if (!window.windowExists) {
        display.setupRunning = 0;
        return 0;
    }
    shutdownDisplay();
    forgetShownColours(); // a new device: its colours are known once the palette is applied

    display.scaleMode = flags & scaleMode;
    display.waitVerticalBlank = (flags & waitVerticalBlank) != 0;
    display.noFullScreenToggle = (flags & noFullScreenToggle) != 0;
    display.useDirectDraw = (flags & noDirectDraw) == 0;
    if (display.useDirectDraw) {
        if (flags & forceFullScreen) display.fullScreen = 1;
        if (flags & forceWindowed) display.fullScreen = 0;
    } else {
        display.fullScreen = 0;
    }

    // The converters move pixels in groups of 4 and 8, doubled: rows must be whole groups.
    display.frameWidth = width & ~15u;
    display.frameHeight = height;
    if (display.frameWidth == 0 || display.frameHeight == 0) return failSetup();
    uint32_t factor = display.scaleMode ? 2 : 1;
    display.outputWidth = display.frameWidth * factor;
    display.outputHeight = display.frameHeight * factor;

    if (display.useDirectDraw ? !probeDriver(rate) : !probeWindowDC()) return failSetup();
    placeWindow();

    if (display.useDirectDraw) {
        if (display.fullScreen ? !buildFullScreen(flags) : !buildWindowed()) return failSetup();
    } else if (!buildSection()) {
        return failSetup();
    }

    initialisePaletteOnce();
    if (!buildDevicePalette()) return failSetup();

    uint8_t* lent = !display.useDirectDraw && display.scaleMode == 0 ? display.sectionPixels : nullptr;
    if (!createFrameBuffer(display.frameWidth, display.frameHeight, lent)) return failSetup();

    requestFullClear();
    display.fullScreenActive = display.fullScreen;
    applyPalette();
    setCursorMode(input.cursorMode);
    presentFrame(); // a first, black picture
    display.setupRunning = 0;
    return 1;
}

int resetupDisplay() {
    return setupDisplay(display.lastWidth, display.lastHeight, display.lastRate, display.lastFlags);
}

void shutdownDisplay() {
    if (display.shutdownRunning) return;
    display.shutdownRunning = 1;

    // Every buffer of the chain shows black before it goes.
    if (frameBuffer.ready && frameBuffer.pixels) {
        std::memset(frameBuffer.pixels, 0, size_t(frameBuffer.width) * frameBuffer.height);
        requestFullClear();
        for (int32_t i = 0; i < display.bufferCount; i++) presentFrame();
    }

    if (display.replacedPalette && window.windowExists) {
        HostDeviceContext* context = hostGetWindowDC();
        if (context) {
            hostSelectPalette(context, display.replacedPalette);
            hostReleaseWindowDC(context);
        }
    }
    display.replacedPalette = nullptr;
    if (display.gdiPalette) hostDeleteGdiPalette(display.gdiPalette);
    display.gdiPalette = nullptr;
    if (display.section) hostDeleteSection(display.section);
    display.section = nullptr;
    display.sectionPixels = nullptr;

    if (display.devicePalette) hostReleaseDevicePalette(display.devicePalette);
    display.devicePalette = nullptr;
    if (display.clipper) hostReleaseClipper(display.clipper);
    display.clipper = nullptr;
    if (display.offscreen) hostReleaseSurface(display.offscreen);
    display.offscreen = nullptr;
    if (display.primary) hostReleaseSurface(display.primary); // the back buffer goes with it
    display.primary = nullptr;
    display.backBuffer = nullptr;
    if (display.driverInterfaceQueried) hostReleaseDriverInterface();
    display.driverInterfaceQueried = 0;

    if (display.driverObjectCreated) {
        hostSetCooperativeLevel(false);
        if (display.fullScreenActive) hostRestoreDisplayMode();
        hostReleaseDriverObject();
    }
    display.driverObjectCreated = 0;
    if (display.driverLibraryLoaded) hostFreeDriverLibrary();
    display.driverLibraryLoaded = 0;

    releaseFrameBuffer();
    forgetShownColours();
    display.shutdownRunning = 0;
}

void requestFullClear() {
    display.clearCountdown = display.bufferCount;
}

void maskToShiftAndLevels(uint32_t mask, int32_t* shift, uint32_t* levels) {
    if (mask == 0) {
        *shift = 0;
        *levels = 1;
        return;
    }
    int32_t lowest = 0;
    while (!((mask >> lowest) & 1)) lowest++;
    int32_t highest = 31;
    while (!((mask >> highest) & 1)) highest--;
    *shift = lowest;
    // A mask spanning all 32 bits would need 2^32 levels; the 32-bit count wraps to 0 there.
    *levels = uint32_t(uint64_t(1) << (highest - lowest + 1));
}
