// The Windows host: the direct path, DirectDraw loaded at run time from ddraw.dll. Each seam object
// is the DirectDraw object itself: a HostSurface is an IDirectDrawSurface, a HostClipper an
// IDirectDrawClipper, a HostDevicePalette an IDirectDrawPalette.
#include "platform/host_win32.h"

#include <ddraw.h>

namespace {

// IID_IDirectDraw2, spelled out so that no GUID library is needed.
constexpr GUID directDraw2Interface = {
    0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

using DirectDrawCreateCall = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

// The loaded library, its creation entry and the two driver interfaces. The host functions below
// fill them in the order library, entry, object, interface, and release them in reverse.
struct Win32Direct {
    HMODULE library;
    DirectDrawCreateCall create;
    IDirectDraw* driver;
    IDirectDraw2* driver2;
};

// As a namespace-scope object it starts zeroed, so every null check below holds before the first
// load.
Win32Direct direct;

// The seam's handles are the DirectDraw interface pointers cast through unchanged.
IDirectDrawSurface* surfaceOf(HostSurface* surface) {
    return reinterpret_cast<IDirectDrawSurface*>(surface);
}
HostSurface* hostSurfaceOf(IDirectDrawSurface* surface) {
    return reinterpret_cast<HostSurface*>(surface);
}
IDirectDrawClipper* clipperOf(HostClipper* clipper) {
    return reinterpret_cast<IDirectDrawClipper*>(clipper);
}
IDirectDrawPalette* paletteOf(HostDevicePalette* palette) {
    return reinterpret_cast<IDirectDrawPalette*>(palette);
}

// PALETTEENTRY is red, green, blue, flags: the seam's own order.
PALETTEENTRY* entriesOf(const uint8_t entries[256][4]) {
    // The DirectDraw palette calls take a non-const entry pointer, hence the const_cast.
    return reinterpret_cast<PALETTEENTRY*>(const_cast<uint8_t*>(&entries[0][0]));
}

// The caller's buffer, its capacity and how many modes the walk has seen.
struct ModeWalk {
    HostDisplayMode* modes;
    int32_t capacity, count;
};

// Stores modes only while room remains but counts every one. With a capacity of 8 and 12 modes, 8
// are stored and 12 are returned, so the caller can tell the list was cut short. DDENUMRET_OK
// keeps the walk going.
HRESULT WINAPI onMode(LPDDSURFACEDESC description, LPVOID context) {
    auto* walk = static_cast<ModeWalk*>(context);
    if (walk->count < walk->capacity)
        walk->modes[walk->count] =
            HostDisplayMode{description->dwWidth, description->dwHeight, description->dwRefreshRate};
    walk->count++;
    return DDENUMRET_OK;
}

// A zeroed description with dwSize set, as DirectDraw requires; flags say which fields the caller
// has filled in.
DDSURFACEDESC describe(DWORD flags) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = flags;
    return description;
}

} // namespace

// The interface goes before the object it came from. The library stays loaded.
void win32ReleaseDirectObjects() {
    hostReleaseDriverInterface();
    hostReleaseDriverObject();
}

// Loads once; later calls reuse the handle.
bool hostLoadDriverLibrary() {
    if (!direct.library) direct.library = ::LoadLibraryA("ddraw.dll");
    return direct.library != nullptr;
}

bool hostFindDriverEntry() {
    if (!direct.library) return false;
    direct.create = reinterpret_cast<DirectDrawCreateCall>(
        reinterpret_cast<void*>(::GetProcAddress(direct.library, "DirectDrawCreate")));
    return direct.create != nullptr;
}

// Needs hostFindDriverEntry first. An object that already exists counts as success, so the call
// can be repeated.
bool hostCreateDriverObject() {
    if (!direct.create) return false;
    if (direct.driver) return true;
    return SUCCEEDED(direct.create(nullptr, &direct.driver, nullptr)) && direct.driver;
}

// The second interface is asked of the driver object. The reference it holds is dropped by
// hostReleaseDriverInterface.
bool hostQueryDriverInterface() {
    if (!direct.driver) return false;
    if (direct.driver2) return true;
    return SUCCEEDED(
        direct.driver->QueryInterface(directDraw2Interface, reinterpret_cast<void**>(&direct.driver2)));
}

// Returns -1 without the interface or when the walk fails, otherwise the total number of modes,
// which may exceed capacity. DDEDM_REFRESHRATES lists each refresh rate as its own mode, so
// 640x480 at 60 and at 75 Hz give two entries.
int32_t hostEnumDisplayModes(HostDisplayMode* modes, int32_t capacity) {
    if (!direct.driver2) return -1;
    ModeWalk walk{modes, capacity, 0};
    if (FAILED(direct.driver2->EnumDisplayModes(DDEDM_REFRESHRATES, nullptr, &walk, onMode))) return -1;
    return walk.count;
}

// Exclusive full screen or normal windowed, for win32Host.window.
bool hostSetCooperativeLevel(bool exclusiveFullScreen) {
    if (!direct.driver2) return false;
    DWORD level = exclusiveFullScreen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL;
    return SUCCEEDED(direct.driver2->SetCooperativeLevel(win32Host.window, level));
}

bool hostSetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshRate) {
    return direct.driver2 &&
           SUCCEEDED(direct.driver2->SetDisplayMode(width, height, bitsPerPixel, refreshRate, 0));
}

// Reports the current mode's size, depth and the red, green and blue masks.
bool hostGetDisplayMode(HostDisplayFormat* format) {
    if (!direct.driver2) return false;
    DDSURFACEDESC description = describe(0);
    if (FAILED(direct.driver2->GetDisplayMode(&description))) return false;
    const DDPIXELFORMAT& pixels = description.ddpfPixelFormat;
    *format = HostDisplayFormat{description.dwWidth, description.dwHeight, pixels.dwRGBBitCount,
                                pixels.dwRBitMask,   pixels.dwGBitMask,    pixels.dwBBitMask};
    return true;
}

void hostRestoreDisplayMode() {
    if (direct.driver2) direct.driver2->RestoreDisplayMode();
}

// A count of 0 gives a plain primary. A positive count gives a complex flip chain of the primary
// plus that many back buffers, so 2 makes a chain of 3.
HostSurface* hostCreatePrimarySurface(int32_t backBufferCount) {
    if (!direct.driver2) return nullptr;
    DDSURFACEDESC description = describe(DDSD_CAPS);
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (backBufferCount > 0) {
        description.dwFlags |= DDSD_BACKBUFFERCOUNT;
        description.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        description.dwBackBufferCount = DWORD(backBufferCount);
    }
    IDirectDrawSurface* surface = nullptr;
    if (FAILED(direct.driver2->CreateSurface(&description, &surface, nullptr))) return nullptr;
    return hostSurfaceOf(surface);
}

// Gets the back buffer attached to the primary. GetAttachedSurface adds a reference, which
// hostReleaseSurface drops.
HostSurface* hostGetAttachedBackBuffer(HostSurface* primary) {
    if (!primary) return nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    if (FAILED(surfaceOf(primary)->GetAttachedSurface(&caps, &back))) return nullptr;
    return hostSurfaceOf(back);
}

// A plain off-screen surface of the given size. No pixel format is given, so it takes the
// display's.
HostSurface* hostCreateOffscreenSurface(uint32_t width, uint32_t height) {
    if (!direct.driver2) return nullptr;
    DDSURFACEDESC description = describe(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    description.dwWidth = width;
    description.dwHeight = height;
    IDirectDrawSurface* surface = nullptr;
    if (FAILED(direct.driver2->CreateSurface(&description, &surface, nullptr))) return nullptr;
    return hostSurfaceOf(surface);
}

HostClipper* hostCreateClipper() {
    IDirectDrawClipper* clipper = nullptr;
    // Fails without the interface. The flags argument must be 0.
    if (!direct.driver2 || FAILED(direct.driver2->CreateClipper(0, &clipper, nullptr))) return nullptr;
    return reinterpret_cast<HostClipper*>(clipper);
}

// Ties the clipper to the window, so blits are clipped to the window's visible region.
bool hostSetClipperWindow(HostClipper* clipper) {
    return clipper && SUCCEEDED(clipperOf(clipper)->SetHWnd(0, win32Host.window));
}

bool hostAttachClipper(HostSurface* primary, HostClipper* clipper) {
    return primary && clipper && SUCCEEDED(surfaceOf(primary)->SetClipper(clipperOf(clipper)));
}

// All 256 entries are the editor's: without DDPCAPS_ALLOW256 the first and the last stay black and white.
HostDevicePalette* hostCreateDevicePalette(const uint8_t entries[256][4]) {
    // Null without the interface or when creation fails.
    IDirectDrawPalette* palette = nullptr;
    if (!direct.driver2 || FAILED(direct.driver2->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256,
                                                                entriesOf(entries), &palette, nullptr)))
        return nullptr;
    return reinterpret_cast<HostDevicePalette*>(palette);
}

bool hostAttachDevicePalette(HostSurface* primary, HostDevicePalette* palette) {
    return primary && palette && SUCCEEDED(surfaceOf(primary)->SetPalette(paletteOf(palette)));
}

// Replaces entries 0 to 255, starting at entry 0, of the palette the driver shows.
void hostSetDevicePaletteEntries(HostDevicePalette* palette, const uint8_t entries[256][4]) {
    if (palette) paletteOf(palette)->SetEntries(0, 0, 256, entriesOf(entries));
}

// Restore gives a lost surface its memory back but not its contents, so the picture must be drawn
// again.
bool hostRestoreSurface(HostSurface* surface) {
    return surface && SUCCEEDED(surfaceOf(surface)->Restore());
}

// Locks the whole surface write-only, waiting while it is busy. Rows must be stepped by the
// returned pitch, which can exceed the width in bytes. The surface must be unlocked before a flip
// or blit.
bool hostLockSurface(HostSurface* surface, uint8_t** pixels, int32_t* pitch) {
    if (!surface) return false;
    DDSURFACEDESC description = describe(0);
    if (FAILED(surfaceOf(surface)->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return false;
    *pixels = static_cast<uint8_t*>(description.lpSurface);
    *pitch = int32_t(description.lPitch);
    return true;
}

void hostUnlockSurface(HostSurface* surface) {
    if (surface) surfaceOf(surface)->Unlock(nullptr);
}

// Shows the back buffer, waiting until the flip can be accepted.
void hostFlip(HostSurface* primary) {
    if (primary) surfaceOf(primary)->Flip(nullptr, DDFLIP_WAIT);
}

// Only the surfaces are checked for null; both rectangles are read unconditionally. Blt stretches
// when the rectangles differ in size.
void hostBlitToPrimary(HostSurface* primary, const HostRect* destination, HostSurface* offscreen,
                       const HostRect* source) {
    if (!primary || !offscreen) return;
    RECT to{destination->left, destination->top, destination->right, destination->bottom};
    RECT from{source->left, source->top, source->right, source->bottom};
    surfaceOf(primary)->Blt(&to, surfaceOf(offscreen), &from, DDBLT_WAIT, nullptr);
}

// Blocks until the vertical blank begins, or until it ends.
void hostWaitVerticalBlank(bool atEnd) {
    if (direct.driver2)
        direct.driver2->WaitForVerticalBlank(atEnd ? DDWAITVB_BLOCKEND : DDWAITVB_BLOCKBEGIN, nullptr);
}

void hostReleaseDevicePalette(HostDevicePalette* palette) {
    if (palette) paletteOf(palette)->Release();
}

void hostReleaseClipper(HostClipper* clipper) {
    if (clipper) clipperOf(clipper)->Release();
}

void hostReleaseSurface(HostSurface* surface) {
    if (surface) surfaceOf(surface)->Release();
}

void hostReleaseDriverInterface() {
    if (direct.driver2) direct.driver2->Release();
    // Cleared, so later calls see no interface and hostQueryDriverInterface can ask again.
    direct.driver2 = nullptr;
}

void hostReleaseDriverObject() {
    if (direct.driver) direct.driver->Release();
    direct.driver = nullptr;
}

void hostFreeDriverLibrary() {
    if (direct.library) ::FreeLibrary(direct.library);
    direct.library = nullptr;
    // The entry point lies in the unloaded library, so it is cleared with it.
    direct.create = nullptr;
}
