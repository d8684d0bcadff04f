// The SDL host: the direct path.
//
// Desktops seldom offer 8-bit or low-resolution modes any more, so "full screen" is a desktop-sized
// window showing the chosen 8-bit mode through its device palette, scaled into the window as it
// really is (sdlPlacePicture: whole times with black borders, else its aspect kept); the mode list
// offers the classic low-resolution sizes and the desktop's own. The windowed way keeps an off-screen
// surface in the desktop's 32-bit layout, which the blit stretches over the whole client area when
// that has another size (the user resized the window, or a window manager refused the size).
#include "platform/host_sdl.h"
#include <cstring>
#include <new>

namespace {

struct ModeSize {
    uint32_t width, height;
};

// Each of the six sizes is offered at each of the three rates, so the mode list always starts with
// these 18 entries; a desktop size outside this list adds a nineteenth.
const ModeSize classicSizes[] = {{320, 200}, {320, 240}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
const uint32_t classicRates[] = {60, 70, 75};

SdlDirectState& direct() {
    return sdlHost.direct;
}

// The desktop mode of the display the window is on, or of display 0 when there is no window or SDL
// gives a negative index. If SDL cannot report it, the desktop bounds give the size, and an
// unknown refresh rate (0) is reported as 60.
SDL_DisplayMode desktopMode() {
    SDL_DisplayMode mode{};
    int32_t index = sdlHost.window ? SDL_GetWindowDisplayIndex(sdlHost.window) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) {
        SDL_Rect bounds = sdlDesktopBounds();
        mode.w = bounds.w;
        mode.h = bounds.h;
    }
    if (mode.refresh_rate <= 0) mode.refresh_rate = 60;
    return mode;
}

// The same sizes that hostEnumDisplayModes lists, with the rate ignored, so hostSetDisplayMode
// accepts exactly the sizes the mode list offers.
bool offeredSize(uint32_t width, uint32_t height) {
    for (const ModeSize& size : classicSizes)
        if (size.width == width && size.height == height) return true;
    SDL_DisplayMode desktop = desktopMode();
    return static_cast<uint32_t>(desktop.w) == width && static_cast<uint32_t>(desktop.h) == height;
}

// Takes the first of the eight slots whose kind is unused and zeroes it, so every pointer starts
// null and chainPosition and frontIndex start at 0; null when all eight are taken.
HostSurface* newSurface(SdlSurfaceKind kind) {
    for (HostSurface& surface : direct().surfaces) {
        if (surface.kind != SdlSurfaceKind::unused) continue;
        surface = HostSurface{};
        surface.kind = kind;
        return &surface;
    }
    return nullptr;
}

// Only a primary has pixel blocks; a back buffer's array is all null, so freeing a back buffer
// never touches the blocks of the chain it views. The slot ends up zeroed, which makes it unused
// again.
void freeSurface(HostSurface* surface) {
    for (uint8_t*& buffer : surface->buffers) {
        delete[] buffer;
        buffer = nullptr;
    }
    if (surface->picture) SDL_FreeSurface(surface->picture);
    *surface = HostSurface{};
}

// Only the primary of a mode chain, and only while exclusive, reaches the screen; a chain kept
// after leaving full screen is never drawn.
bool visibleChain(const HostSurface* primary) {
    return primary != nullptr && primary->kind == SdlSurfaceKind::modeBuffer &&
           primary->chainPrimary == primary && direct().exclusive;
}

// Which mode pixel feeds each pixel of the shown picture: nearest neighbour, placed in the area the
// window really shows.
void fitModeToScreen(SDL_Surface* target, int32_t areaWidth, int32_t areaHeight, uint32_t modeWidth,
                     uint32_t modeHeight) {
    SdlDirectState& state = direct();
    // The products below are taken in 64 bits: a column index up to 8192 times the mode width
    // could overflow 32 bits.
    SDL_Rect placed = sdlPlacePicture(static_cast<int32_t>(modeWidth), static_cast<int32_t>(modeHeight),
                                      areaWidth, areaHeight);
    // The maps hold at most 8192 entries each, so a placement wider or taller than that is cut
    // short rather than overrunning them.
    uint64_t scaledWidth = static_cast<uint64_t>(SDL_min(placed.w, sdlMaxScaledWidth));
    uint64_t scaledHeight = static_cast<uint64_t>(SDL_min(placed.h, sdlMaxScaledHeight));
    state.scaledWidth = static_cast<int32_t>(scaledWidth);
    state.scaledHeight = static_cast<int32_t>(scaledHeight);
    state.scaledX = placed.x;
    state.scaledY = placed.y;
    // Nearest neighbour by integer division: with a placed width of 1600 and a mode width of 320,
    // column x reads mode column x * 320 / 1600, so columns 0 to 4 all read column 0. Every value
    // stays below the mode size, so it fits in 16 bits.
    for (uint64_t x = 0; x < scaledWidth; x++)
        state.sourceColumn[x] = static_cast<uint16_t>(x * modeWidth / scaledWidth);
    for (uint64_t y = 0; y < scaledHeight; y++)
        state.sourceRow[y] = static_cast<uint16_t>(y * modeHeight / scaledHeight);
    state.scaledFor = target;
    state.scaledForWidth = areaWidth;
    state.scaledForHeight = areaHeight;
    state.scaledForModeWidth = modeWidth;
    state.scaledForModeHeight = modeHeight;
    // The target's pixel format may differ from the one the colour lookup was built for, so the
    // lookup is rebuilt before the next draw.
    state.lookupDirty = true;
    // The caller has already locked the target. The whole surface is cleared, and the picture's
    // part is overwritten by the draw that follows.
    SDL_FillRect(target, nullptr, 0); // the borders beside the picture stay black
}

// Writes the placed rectangle at scaledX, scaledY row by row. A row that maps to the same mode row
// as the one above it is copied from that row instead of converted again: at a scale of five, four
// rows in five are plain copies. The 32-bit lookup values are narrowed for 2-byte formats.
template <typename Pixel> void drawScaled(SDL_Surface* target, const uint8_t* source, uint32_t modeWidth) {
    const SdlDirectState& state = direct();
    auto* rows = static_cast<uint8_t*>(target->pixels);
    const Pixel* previous = nullptr;
    for (int32_t y = 0; y < state.scaledHeight; y++) {
        auto* row = reinterpret_cast<Pixel*>(rows + static_cast<size_t>(state.scaledY + y) *
                                                        static_cast<size_t>(target->pitch)) +
                    state.scaledX;
        // previous is set after every row, so a run of equal rows always copies from the row
        // directly above.
        if (y > 0 && state.sourceRow[y] == state.sourceRow[y - 1]) {
            std::memcpy(row, previous, static_cast<size_t>(state.scaledWidth) * sizeof(Pixel));
        } else {
            const uint8_t* sourceRow = source + static_cast<size_t>(state.sourceRow[y]) * modeWidth;
            for (int32_t x = 0; x < state.scaledWidth; x++)
                row[x] = static_cast<Pixel>(state.pixelLookup[sourceRow[state.sourceColumn[x]]]);
        }
        previous = row;
    }
}

} // namespace

void sdlShowFullScreenBuffer(HostSurface* primary) {
    // A single-buffer chain is shown as well; a chain with no buffers, or any surface that is not
    // a visible chain, draws nothing.
    if (!visibleChain(primary) || primary->bufferCount == 0) return;
    SDL_Surface* target = sdlWindowSurface();
    if (!target || target->w <= 0 || target->h <= 0) return;
    int32_t bytes = target->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4) return;
    SdlDirectState& state = direct();
    int32_t areaWidth, areaHeight;
    // The shown area can be smaller than the window surface when a window manager did not grant
    // the size SDL asked for; the picture is placed within it.
    sdlShownArea(target, &areaWidth, &areaHeight);
    if (areaWidth <= 0 || areaHeight <= 0) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    // The maps are rebuilt, and the surface cleared, whenever the window surface, its shown area
    // or the mode size has changed since the last fit. Clearing bordersShown makes the next update
    // cover the whole area.
    if (state.scaledFor != target || state.scaledForWidth != areaWidth ||
        state.scaledForHeight != areaHeight || state.scaledForModeWidth != primary->width ||
        state.scaledForModeHeight != primary->height) {
        fitModeToScreen(target, areaWidth, areaHeight, primary->width, primary->height);
        state.bordersShown = false;
    }
    if (state.lookupDirty) {
        for (int32_t i = 0; i < 256; i++) {
            // Device palette entries are red, green, blue, the reverse of a section's colour
            // table. Without an attached palette every index shows black.
            const uint8_t* entry = primary->palette ? primary->palette->entries[i] : nullptr;
            state.pixelLookup[i] = entry ? SDL_MapRGB(target->format, entry[0], entry[1], entry[2]) : 0;
        }
        state.lookupDirty = false;
    }
    // The visible buffer is always the block at frontIndex; hostFlip only moves that index.
    const uint8_t* front = primary->buffers[primary->frontIndex];
    if (bytes == 4)
        drawScaled<uint32_t>(target, front, primary->width);
    else
        drawScaled<uint16_t>(target, front, primary->width);
    // The surface is unlocked before SDL is asked to show it.
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    // The black borders reach the screen once; after that only the picture changes.
    if (!state.bordersShown) {
        SDL_Rect area{0, 0, areaWidth, areaHeight};
        SDL_UpdateWindowSurfaceRects(sdlHost.window, &area, 1);
        state.bordersShown = true;
    } else if (state.scaledWidth > 0 && state.scaledHeight > 0) {
        SDL_Rect picture{state.scaledX, state.scaledY, state.scaledWidth, state.scaledHeight};
        SDL_UpdateWindowSurfaceRects(sdlHost.window, &picture, 1);
    }
}

// Every used surface is freed with its pixel blocks and SDL surface, and every clipper and palette
// slot is marked free. Clearing scaledFor forces a fresh fit on the next show.
void sdlReleaseAllDirectObjects() {
    SdlDirectState& state = direct();
    for (HostSurface& surface : state.surfaces)
        if (surface.kind != SdlSurfaceKind::unused) freeSurface(&surface);
    for (HostClipper& clipper : state.clippers) clipper.used = false;
    for (HostDevicePalette& palette : state.palettes) palette.used = false;
    state.scaledFor = nullptr;
}

// The driver steps load nothing: each succeeds exactly when the window exists.
bool hostLoadDriverLibrary() {
    return sdlHost.window != nullptr;
}
bool hostFindDriverEntry() {
    return sdlHost.window != nullptr;
}
bool hostCreateDriverObject() {
    return sdlHost.window != nullptr;
}
bool hostQueryDriverInterface() {
    return sdlHost.window != nullptr;
}

// Returns the full count even when it exceeds capacity, writing only the first capacity entries,
// so a call with capacity 0 gives the size to allocate. A 1920×1080 desktop gives 19 modes, while
// a 1024×768 desktop gives 18 because that size is already listed.
int32_t hostEnumDisplayModes(HostDisplayMode* modes, int32_t capacity) {
    int32_t count = 0;
    auto offer = [&](uint32_t width, uint32_t height, uint32_t rate) {
        if (count < capacity) modes[count] = HostDisplayMode{width, height, rate};
        count++;
    };
    for (const ModeSize& size : classicSizes)
        for (uint32_t rate : classicRates) offer(size.width, size.height, rate);
    SDL_DisplayMode desktop = desktopMode();
    bool classic = false;
    for (const ModeSize& size : classicSizes)
        classic = classic || (size.width == static_cast<uint32_t>(desktop.w) &&
                              size.height == static_cast<uint32_t>(desktop.h));
    if (!classic && desktop.w > 0 && desktop.h > 0)
        offer(static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
              static_cast<uint32_t>(desktop.refresh_rate));
    return count;
}

bool hostSetCooperativeLevel(bool exclusiveFullScreen) {
    if (!sdlHost.window) return false;
    SdlDirectState& state = direct();
    // Acts only on a change of level. The drawable size is forgotten even when SDL refuses the
    // switch, because the window manager may still have changed the window. On success the scaler
    // maps are dropped, leaving full screen drops the chosen mode, and the capture rule is run
    // again because it depends on exclusive.
    if (exclusiveFullScreen != state.exclusive) {
        Uint32 flags = exclusiveFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        int failed = SDL_SetWindowFullscreen(sdlHost.window, flags);
        sdlForgetDrawableSize(); // whatever the window manager made of the request
        if (failed != 0) return false;
        state.exclusive = exclusiveFullScreen;
        state.scaledFor = nullptr;
        if (!exclusiveFullScreen) state.modeWidth = state.modeHeight = 0;
        sdlUpdateCapture();
    }
    return true;
}

bool hostSetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t) {
    SdlDirectState& state = direct();
    // Needs the exclusive level first, 8 bits per pixel and an offered size; the rate is not
    // checked, and nothing on the display changes beyond what the next primary uses.
    if (!state.exclusive || bitsPerPixel != 8 || !offeredSize(width, height)) return false;
    state.modeWidth = width;
    state.modeHeight = height;
    return true;
}

// The desktop as the window path sees it: its size, in the 32-bit layout of the window surface.
bool hostGetDisplayMode(HostDisplayFormat* format) {
    if (!sdlHost.window) return false;
    SDL_DisplayMode desktop = desktopMode();
    *format = HostDisplayFormat{
        static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h), 32, 0xFF0000u, 0xFF00u, 0xFFu};
    return true;
}

// Only forgets the chosen mode: the window stays desktop-sized, but a new full-screen primary
// cannot be made until a mode is set again.
void hostRestoreDisplayMode() {
    direct().modeWidth = direct().modeHeight = 0;
}

HostSurface* hostCreatePrimarySurface(int32_t backBufferCount) {
    SdlDirectState& state = direct();
    if (!sdlHost.window) return nullptr;
    // In a window the primary holds no pixels; it only marks the target of hostBlitToPrimary.
    if (!state.exclusive) return newSurface(SdlSurfaceKind::windowPrimary);
    if (state.modeWidth == 0 || state.modeHeight == 0) return nullptr;
    HostSurface* primary = newSurface(SdlSurfaceKind::modeBuffer);
    if (!primary) return nullptr;
    primary->chainPrimary = primary;
    primary->width = state.modeWidth;
    primary->height = state.modeHeight;
    // Back buffers are clamped to 0 to 2, so a chain has 1 to 3 blocks, the length its arrays
    // allow.
    primary->bufferCount = 1 + (backBufferCount < 0 ? 0 : backBufferCount > 2 ? 2 : backBufferCount);
    size_t size = static_cast<size_t>(primary->width) * primary->height;
    for (int32_t i = 0; i < primary->bufferCount; i++) {
        // Each block is mode-sized, packed with no row padding, and starts at index 0. If one
        // allocation fails, the blocks already made are freed with the slot.
        primary->buffers[i] = new (std::nothrow) uint8_t[size]();
        if (!primary->buffers[i]) {
            freeSurface(primary);
            return nullptr;
        }
    }
    return primary;
}

HostSurface* hostGetAttachedBackBuffer(HostSurface* primary) {
    // Each call takes a new slot that views the same chain one position further on; it owns no
    // pixels.
    if (!primary || primary->kind != SdlSurfaceKind::modeBuffer || primary->bufferCount < 2) return nullptr;
    HostSurface* back = newSurface(SdlSurfaceKind::modeBuffer);
    if (!back) return nullptr;
    back->chainPrimary = primary;
    back->chainPosition = 1;
    return back;
}

HostSurface* hostCreateOffscreenSurface(uint32_t width, uint32_t height) {
    if (!sdlHost.window || width == 0 || height == 0 || width > 16384 || height > 16384) return nullptr;
    HostSurface* surface = newSurface(SdlSurfaceKind::offscreen);
    if (!surface) return nullptr;
    surface->width = width;
    surface->height = height;
    // A 32-bit surface with the same red, green and blue masks that hostGetDisplayMode reports.
    surface->picture = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height),
                                                      32, SDL_PIXELFORMAT_RGB888);
    if (!surface->picture) {
        freeSurface(surface);
        return nullptr;
    }
    return surface;
}

// Two clipper slots; a clipper holds nothing beyond being taken.
HostClipper* hostCreateClipper() {
    for (HostClipper& clipper : direct().clippers) {
        if (clipper.used) continue;
        clipper.used = true;
        return &clipper;
    }
    return nullptr;
}

// SDL clips every blit to the window surface, which is the window's visible part.
bool hostSetClipperWindow(HostClipper* clipper) {
    return clipper != nullptr && sdlHost.window != nullptr;
}
bool hostAttachClipper(HostSurface* primary, HostClipper* clipper) {
    return primary != nullptr && clipper != nullptr;
}

// Two device palette slots; the entries are copied, so the caller's array may change afterwards.
HostDevicePalette* hostCreateDevicePalette(const uint8_t entries[256][4]) {
    for (HostDevicePalette& palette : direct().palettes) {
        if (palette.used) continue;
        palette.used = true;
        std::memcpy(palette.entries, entries, sizeof palette.entries);
        return &palette;
    }
    return nullptr;
}

bool hostAttachDevicePalette(HostSurface* primary, HostDevicePalette* palette) {
    // Only mode buffers take a palette. The lookup is marked for rebuilding so the next show uses
    // the new colours.
    if (!primary || !palette || primary->kind != SdlSurfaceKind::modeBuffer) return false;
    primary->palette = palette;
    direct().lookupDirty = true;
    return true;
}

// New colours are on the screen at once, as with a hardware palette.
void hostSetDevicePaletteEntries(HostDevicePalette* palette, const uint8_t entries[256][4]) {
    if (!palette) return;
    std::memcpy(palette->entries, entries, sizeof palette->entries);
    direct().lookupDirty = true;
    // Every visible chain using this palette is drawn again now, so a palette change needs no
    // unlock or flip to appear.
    for (HostSurface& surface : direct().surfaces)
        if (surface.palette == palette && visibleChain(&surface)) sdlShowFullScreenBuffer(&surface);
}

// These surfaces are plain memory and are never lost, so restoring only checks the pointer.
bool hostRestoreSurface(HostSurface* surface) {
    return surface != nullptr;
}

bool hostLockSurface(HostSurface* surface, uint8_t** pixels, int32_t* pitch) {
    if (!surface) return false;
    if (surface->kind == SdlSurfaceKind::offscreen) {
        // The picture is drawn straight into the window surface only when four things hold: the
        // editor is not exclusive, that surface needs no lock, it has the picture's format and
        // size, and the window shows all of it. shownIn and its size are recorded so the blit can
        // tell whether the surface was replaced in between.
        SDL_Surface* window = direct().exclusive ? nullptr : sdlWindowSurface();
        int32_t shownWidth = 0, shownHeight = 0;
        if (window) sdlShownArea(window, &shownWidth, &shownHeight);
        if (window && !SDL_MUSTLOCK(window) && window->format->format == surface->picture->format->format &&
            window->w == surface->picture->w && window->h == surface->picture->h && shownWidth == window->w &&
            shownHeight == window->h) {
            surface->shownIn = window;
            surface->shownInWidth = window->w;
            surface->shownInHeight = window->h;
            *pixels = static_cast<uint8_t*>(window->pixels);
            *pitch = window->pitch;
            return true;
        }
        surface->shownIn = nullptr;
        if (SDL_MUSTLOCK(surface->picture) && SDL_LockSurface(surface->picture) != 0) return false;
        *pixels = static_cast<uint8_t*>(surface->picture->pixels);
        *pitch = surface->picture->pitch;
        return true;
    }
    if (surface->kind != SdlSurfaceKind::modeBuffer) return false;
    // A surface reaches its block through its primary: with three blocks, frontIndex 2 and
    // chainPosition 1, it gets block (2 + 1) % 3 = 0. The pitch is the mode width because the
    // blocks are packed.
    HostSurface* primary = surface->chainPrimary;
    *pixels = primary->buffers[(primary->frontIndex + surface->chainPosition) % primary->bufferCount];
    *pitch = static_cast<int32_t>(primary->width);
    return true;
}

// What is written into the visible buffer shows at once; a back buffer waits for the flip.
void hostUnlockSurface(HostSurface* surface) {
    if (!surface) return;
    // The picture is unlocked only when hostLockSurface locked it, not when the window surface
    // stood in for it.
    if (surface->kind == SdlSurfaceKind::offscreen) {
        if (!surface->shownIn && SDL_MUSTLOCK(surface->picture)) SDL_UnlockSurface(surface->picture);
        return;
    }
    if (surface->kind == SdlSurfaceKind::modeBuffer && surface->chainPosition == 0)
        sdlShowFullScreenBuffer(surface->chainPrimary);
}

void hostFlip(HostSurface* primary) {
    if (!visibleChain(primary) || primary->bufferCount < 2) return;
    // Turns the chain by one: with three blocks, front goes 0, 1, 2, 0, and the back buffer's view
    // at position 1 moves along with it.
    primary->frontIndex = (primary->frontIndex + 1) % primary->bufferCount;
    sdlShowFullScreenBuffer(primary);
}

void hostBlitToPrimary(HostSurface* primary, const HostRect* destination, HostSurface* offscreen,
                       const HostRect* source) {
    if (!primary || primary->kind != SdlSurfaceKind::windowPrimary || !offscreen ||
        offscreen->kind != SdlSurfaceKind::offscreen)
        return;
    SDL_Surface* target = sdlWindowSurface();
    if (!target) return;
    int32_t left = 0, top = 0;
    // The destination is in screen coordinates and is moved into window-surface coordinates: with
    // the window at (100, 50), a destination at (100, 50) lands at (0, 0).
    SDL_GetWindowPosition(sdlHost.window, &left, &top);
    SDL_Rect to{destination->left - left, destination->top - top, destination->right - destination->left,
                destination->bottom - destination->top};
    SDL_Rect from{source->left, source->top, source->right - source->left, source->bottom - source->top};
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    // The picture was drawn straight into this window surface: it only needs showing. A window
    // surface made anew by a resize has lost it; the next frame draws it again.
    if (offscreen->shownIn != nullptr) {
        // Shown only if the window surface is the one drawn into and still has its size; otherwise
        // nothing is shown this frame.
        if (offscreen->shownIn == target && target->w == offscreen->shownInWidth &&
            target->h == offscreen->shownInHeight)
            SDL_UpdateWindowSurface(sdlHost.window);
        return;
    }
    // The destination stretched from the source, clipped to what the window really shows of the
    // window surface, as the clipper keeps a blit inside the window's visible part.
    SDL_Rect area{0, 0, 0, 0};
    sdlShownArea(target, &area.w, &area.h);
    // A destination that misses the shown area draws nothing. The clip rectangle keeps the blit
    // inside that area and is cleared afterwards so later drawing is not clipped.
    if (!SDL_HasIntersection(&to, &area)) return;
    SDL_SetClipRect(target, &area);
    // Equal sizes take a plain copy; any other size is stretched.
    if (to.w == from.w && to.h == from.h)
        SDL_BlitSurface(offscreen->picture, &from, target, &to);
    else
        SDL_BlitScaled(offscreen->picture, &from, target, &to);
    SDL_SetClipRect(target, nullptr);
    SDL_UpdateWindowSurface(sdlHost.window);
}

// Every path draws through the window surface, which has no vertical blank to wait for; the frame
// timer alone paces the editor.
void hostWaitVerticalBlank(bool) {}

void hostReleaseDevicePalette(HostDevicePalette* palette) {
    if (!palette) return;
    // Surfaces that used this palette keep drawing, but every index then maps to black.
    for (HostSurface& surface : direct().surfaces)
        if (surface.palette == palette) surface.palette = nullptr;
    palette->used = false;
}

void hostReleaseClipper(HostClipper* clipper) {
    if (clipper) clipper->used = false;
}

// A primary takes its back buffer with it.
void hostReleaseSurface(HostSurface* surface) {
    if (!surface || surface->kind == SdlSurfaceKind::unused) return;
    // Only a primary of a mode chain is its own chainPrimary. It frees every surface viewing it,
    // that is its back buffers, and drops the scaler maps; freeing a back buffer alone leaves the
    // chain intact.
    if (surface->chainPrimary == surface) {
        for (HostSurface& other : direct().surfaces)
            if (&other != surface && other.chainPrimary == surface) freeSurface(&other);
        direct().scaledFor = nullptr;
    }
    freeSurface(surface);
}

// Nothing was loaded or created, so there is nothing to release.
void hostReleaseDriverInterface() {}
void hostReleaseDriverObject() {}
void hostFreeDriverLibrary() {}
