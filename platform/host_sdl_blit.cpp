// The SDL host: the blit path. The 8-bit section is plain memory with its colour table; a blit to
// the window converts it through that table into the SDL window surface, 1:1 while the client area
// has the picture's size, else stretched over the whole client area (the user resized the window, or
// a window manager refused the size). The desktop reports 32 bits, so the palette calls of an 8-bit
// desktop only keep their entries.
#include "platform/host_sdl.h"
#include <cstring>
#include <new>

struct HostSection {
    bool used;
    int32_t width, height;
    uint8_t* pixels;
    uint8_t colourTable[256][4]; // blue, green, red, 0
};

struct HostDeviceContext {
    bool used;
    bool memory;             // a memory context, else the window's
    HostSection* selected;   // memory contexts: the section drawn from
    HostGdiPalette* palette; // the window's: the palette selected into it
};

struct HostGdiPalette {
    bool used;
    uint8_t entries[256][4]; // red, green, blue, flags
};

namespace {

struct SdlBlitState {
    HostDeviceContext windowContext;
    HostDeviceContext memoryContexts[2];
    HostSection sections[2];
    HostGdiPalette palettes[2];
    // The colour table of the last blit as window-surface pixels.
    uint32_t lookup[256];
    uint8_t lookupTable[256][4];
    uint32_t lookupFormat;
    bool lookupValid;
    SDL_Surface* clearedSurface; // the window surface last cleared beside the picture, and its size
    int32_t clearedWidth, clearedHeight;
    // The picture converted in the window surface's format, to be stretched from; made again when the
    // format or the picture's size changes.
    SDL_Surface* stretchSource;
};

SdlBlitState blit;

void refreshLookup(const HostSection& section, const SDL_PixelFormat* format) {
    if (blit.lookupValid && blit.lookupFormat == format->format &&
        std::memcmp(blit.lookupTable, section.colourTable, sizeof blit.lookupTable) == 0)
        return;
    for (int32_t i = 0; i < 256; i++) {
        const uint8_t* entry = section.colourTable[i];
        blit.lookup[i] = SDL_MapRGB(format, entry[2], entry[1], entry[0]);
    }
    std::memcpy(blit.lookupTable, section.colourTable, sizeof blit.lookupTable);
    blit.lookupFormat = format->format;
    blit.lookupValid = true;
}

void freeStretchSource() {
    if (blit.stretchSource) SDL_FreeSurface(blit.stretchSource);
    blit.stretchSource = nullptr;
}

// The surface the picture is converted into before it is stretched; null when none can be had.
SDL_Surface* stretchSourceFor(const SDL_Surface* target, int32_t width, int32_t height) {
    SDL_Surface* source = blit.stretchSource;
    if (source && source->w == width && source->h == height &&
        source->format->format == target->format->format)
        return source;
    freeStretchSource();
    blit.stretchSource = SDL_CreateRGBSurfaceWithFormat(0, width, height, target->format->BitsPerPixel,
                                                        target->format->format);
    return blit.stretchSource;
}

template <typename Pixel>
void convertRows(SDL_Surface* target, const HostSection& section, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* source = section.pixels + static_cast<size_t>(y) * static_cast<size_t>(section.width);
        auto* row = reinterpret_cast<Pixel*>(static_cast<uint8_t*>(target->pixels) +
                                             static_cast<size_t>(y) * static_cast<size_t>(target->pitch));
        for (int32_t x = 0; x < width; x++) row[x] = static_cast<Pixel>(blit.lookup[source[x]]);
    }
}

} // namespace

void sdlResetBlitState() {
    for (HostSection& section : blit.sections) delete[] section.pixels;
    freeStretchSource();
    blit = SdlBlitState{};
}

HostDeviceContext* hostGetWindowDC() {
    if (!sdlHost.window) return nullptr;
    blit.windowContext.used = true;
    return &blit.windowContext;
}

void hostReleaseWindowDC(HostDeviceContext*) {}

void hostGetDeviceCaps(HostDeviceContext*, int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
    SDL_Rect desktop = sdlDesktopBounds();
    *width = desktop.w;
    *height = desktop.h;
    *bitsPerPixel = 32;
}

HostSection* hostCreateSection(HostDeviceContext* context, int32_t width, int32_t height,
                               const uint8_t colourTable[256][4], uint8_t** pixels) {
    if (!context || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    for (HostSection& section : blit.sections) {
        if (section.used) continue;
        section.pixels =
            new (std::nothrow) uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
        if (!section.pixels) return nullptr;
        section.used = true;
        section.width = width;
        section.height = height;
        std::memcpy(section.colourTable, colourTable, sizeof section.colourTable);
        *pixels = section.pixels;
        return &section;
    }
    return nullptr;
}

void hostDeleteSection(HostSection* section) {
    if (!section) return;
    for (HostDeviceContext& context : blit.memoryContexts)
        if (context.selected == section) context.selected = nullptr;
    delete[] section->pixels;
    *section = HostSection{};
}

HostGdiPalette* hostCreateGdiPalette(const uint8_t entries[256][4]) {
    for (HostGdiPalette& palette : blit.palettes) {
        if (palette.used) continue;
        palette.used = true;
        std::memcpy(palette.entries, entries, sizeof palette.entries);
        return &palette;
    }
    return nullptr;
}

HostGdiPalette* hostSelectPalette(HostDeviceContext* context, HostGdiPalette* palette) {
    if (!context) return nullptr;
    HostGdiPalette* replaced = context->palette;
    context->palette = palette;
    return replaced;
}

void hostRealizePalette(HostDeviceContext*) {}

void hostSetGdiPaletteEntries(HostGdiPalette* palette, const uint8_t entries[256][4]) {
    if (palette) std::memcpy(palette->entries, entries, sizeof palette->entries);
}

// The system palette is whatever the window's selected palette holds; black without one.
void hostGetSystemPaletteEntries(HostDeviceContext* context, uint8_t entries[256][4]) {
    if (context && context->palette)
        std::memcpy(entries, context->palette->entries, sizeof(uint8_t[256][4]));
    else
        std::memset(entries, 0, sizeof(uint8_t[256][4]));
}

void hostDeleteGdiPalette(HostGdiPalette* palette) {
    if (!palette) return;
    if (blit.windowContext.palette == palette) blit.windowContext.palette = nullptr;
    palette->used = false;
}

HostDeviceContext* hostCreateCompatibleDC(HostDeviceContext* context) {
    if (!context) return nullptr;
    for (HostDeviceContext& memory : blit.memoryContexts) {
        if (memory.used) continue;
        memory = HostDeviceContext{true, true, nullptr, nullptr};
        return &memory;
    }
    return nullptr;
}

bool hostSelectSection(HostDeviceContext* memoryContext, HostSection* section) {
    if (!memoryContext || !memoryContext->memory || !section || !section->used) return false;
    memoryContext->selected = section;
    return true;
}

void hostSetSectionColourTable(HostDeviceContext* memoryContext, const uint8_t colourTable[256][4]) {
    if (memoryContext && memoryContext->selected)
        std::memcpy(memoryContext->selected->colourTable, colourTable, sizeof(uint8_t[256][4]));
}

void hostBitBlt(HostDeviceContext* window, int32_t width, int32_t height, HostDeviceContext* memoryContext) {
    if (!window || !memoryContext || !memoryContext->selected || !sdlHost.window) return;
    const HostSection& section = *memoryContext->selected;
    SDL_Surface* target = sdlWindowSurface();
    if (!target) return;
    int32_t bytes = target->format->BytesPerPixel;
    if (bytes != 2 && bytes != 4) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    // A new window surface (after a resize) starts undefined; the part beside the picture stays black.
    if (blit.clearedSurface != target || blit.clearedWidth != target->w || blit.clearedHeight != target->h) {
        SDL_FillRect(target, nullptr, 0);
        blit.clearedSurface = target;
        blit.clearedWidth = target->w;
        blit.clearedHeight = target->h;
    }
    refreshLookup(section, target->format);
    int32_t shownWidth = SDL_min(width, section.width);
    int32_t shownHeight = SDL_min(height, section.height);
    // The client area as the window really shows it; the picture fills it whole.
    SDL_Rect area{0, 0, 0, 0};
    sdlShownArea(target, &area.w, &area.h);
    SDL_Surface* converted = target;
    if (area.w != shownWidth || area.h != shownHeight) {
        converted = area.w > 0 && area.h > 0 && shownWidth > 0 && shownHeight > 0
                        ? stretchSourceFor(target, shownWidth, shownHeight)
                        : nullptr;
        if (!converted) {
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            return;
        }
    }
    if (bytes == 4)
        convertRows<uint32_t>(converted, section, shownWidth, shownHeight);
    else
        convertRows<uint16_t>(converted, section, shownWidth, shownHeight);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (converted != target) SDL_BlitScaled(converted, nullptr, target, &area);
    SDL_UpdateWindowSurface(sdlHost.window);
}

void hostDeleteDC(HostDeviceContext* memoryContext) {
    if (memoryContext && memoryContext->memory) *memoryContext = HostDeviceContext{};
}
