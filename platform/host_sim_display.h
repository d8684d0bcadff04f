#pragma once
// The simulated display driver and device contexts: the desktop, the mode list, injectable
// failures and the pictures that reach the screen.
//
// Surfaces and sections own real memory, so the converters write somewhere. New surfaces (and
// surfaces lost to another application) hold scribble bytes, never zeros, so a missing clear
// shows; sections start at 0 like the real ones. Every picture that reaches the screen is read
// back as 0xRRGGBB: a flip or an unlocked plain primary in full screen through the device palette,
// a blit to the primary through the desktop's masks (or the system palette on an 8-bit desktop),
// a BitBlt through the section's colour table.
#include "platform/host.h"
#include <cstddef>
#include <cstdint>
#include <vector>

// Calls that can be made to fail.
enum class SimDisplayCall : int32_t {
    driverLibrary,       // the driver library is missing
    driverEntry,         // its entry point is missing
    driverObject,        // the driver object cannot be created
    driverInterface,     // the second interface is refused
    modeWalk,            // enumerating display modes fails
    cooperativeLevel,    // any cooperative level is refused
    setDisplayMode,      // every display mode is refused
    getDisplayMode,      // the current mode cannot be read
    twoBackBuffers,      // a flip chain of 3 is refused
    oneBackBuffer,       // a flip chain of 2 is refused
    plainPrimary,        // a primary without back buffers is refused
    backBufferFetch,     // the attached back buffer cannot be fetched
    offscreenSurface,    // no off-screen surface
    clipper,             // no clipper
    clipperWindow,       // the clipper does not take the window
    attachClipper,       // the clipper cannot be attached
    devicePalette,       // no device palette
    attachDevicePalette, // the device palette cannot be attached
    lockSurface,         // every lock fails
    windowDC,            // no device context for the window
    section,             // no 8-bit section
    gdiPalette,          // no GDI palette
    compatibleDC,        // no memory device context
    selectSection,       // the section cannot be selected into a memory context
    count
};

enum class SimPictureSource : int32_t { flip, primaryUnlock, blitToPrimary, bitBlt };

// One picture that reached the screen.
struct SimPicture {
    SimPictureSource source;
    uint32_t atMs; // the virtual millisecond at which it was handed to the display
    int32_t width, height;
    std::vector<uint32_t> rgb; // width x height, 0xRRGGBB
    HostRect destination;      // blitToPrimary: the screen rectangle; otherwise the picture's own
    uint32_t at(int32_t x, int32_t y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

struct SimDisplayCounts {
    int32_t locks, unlocks, failedLocks, restores, flips, blitsToPrimary, bitBlts;
    int32_t waitsForBlankBegin, waitsForBlankEnd;
    int32_t setDisplayMode, restoreDisplayMode, cooperativeLevels;
    int32_t primariesCreated, sectionsCreated, devicePaletteSets, realizes, systemPaletteReads;
    int32_t displayChangesSent; // display-change messages delivered during mode changes
};

// Objects alive now; all zero once everything was released.
struct SimDisplayObjects {
    int32_t surfaces, clippers, devicePalettes, sections, gdiPalettes, windowDCs, memoryDCs;
    bool driverLibrary, driverObject, driverInterface;
};

void simResetDisplay();

// ---- The desktop and the driver --------------------------------------------------------------

// Default: 1920 x 1080 at 32 bits, masks 0xFF0000, 0xFF00, 0xFF.
void simSetDesktop(const HostDisplayFormat& desktop);
// Default: 320x200, 320x240, 640x400, 640x480, 800x600, 1024x768 at 60, 70 and 75 Hz, then the
// desktop's size at 60 Hz.
void simSetDisplayModes(const std::vector<HostDisplayMode>& modes);
void simFailDisplayCall(SimDisplayCall call, bool fail);
// A display mode change (set or restore) sends the display-change message to the window procedure
// at once, as the real system does. On by default.
void simSetSendDisplayChange(bool send);
// The system palette an 8-bit desktop shows (red, green, blue, flags). Realizing a foreground
// palette copies its entries 10 to 245; the 20 static colours stay.
void simSetSystemPalette(const uint8_t entries[256][4]);
// Extra bytes at the end of every surface row, so converters must honour the pitch. Default 64.
void simSetSurfacePitchPadding(int32_t bytes);

// ---- What happened ---------------------------------------------------------------------------

const SimDisplayCounts& simDisplayCounts();
SimDisplayObjects simDisplayObjects();
bool simExclusiveMode();
bool simDisplayModeChanged();            // a display mode other than the desktop's is set
HostDisplayMode simCurrentDisplayMode(); // the mode set last, or the desktop's
int32_t simBackBufferCount();            // of the live primary's flip chain, 0 without one

// The most recent pictures (at most 32 are kept, oldest dropped) and how many there were in all.
const std::vector<SimPicture>& simPictures();
const SimPicture* simLastPicture();
int64_t simPictureCount();

// The section's pixels and colour table as the next BitBlt would read them (null without one).
const uint8_t* simSectionPixels();
const uint8_t (*simSectionColourTable())[4];
// The palette selected into the window's device context: 0 the stock one, 1 one of the editor's.
int32_t simWindowPaletteIsEditors();
// What the last device-palette hand-over or attachment gave the driver (red, green, blue, flags).
const uint8_t (*simDevicePaletteEntries())[4];

// Another application took the display: every live surface is lost, and its memory scribbled.
void simLoseSurfaces();
