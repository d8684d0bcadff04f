/*
 * Wraps SDL's own conversion of an 8-bit indexed frame into 32-bit pixels, with an optional scaled
 * copy. The calls run in order: sdlReferenceOpen, then sdlReferenceConvert as often as wanted,
 * then sdlReferenceClose. The indexed surface is built over the caller's source bytes and does not
 * copy them. So each convert reads the frame's current contents, and source must outlive the blit.
 * Each convert blits indexed into converted, then converted into scaled when there is one.
 */
#include "platform/reference/sdl_blit.h"

#include <SDL.h>

struct SdlReferenceBlit {
    SDL_Surface* indexed;
    SDL_Surface* converted;
    SDL_Surface* scaled; // null at scale 1
};

SdlReferenceBlit* sdlReferenceOpen(const uint8_t* source, int32_t width, int32_t height,
                                   const uint32_t colours[256], int32_t scale) {
    // Value-initialised so every surface pointer starts null, letting sdlReferenceClose free a
    // partly built blit.
    SdlReferenceBlit* blit = new SdlReferenceBlit{};
    blit->indexed = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source), width, height, 8, width,
                                                       SDL_PIXELFORMAT_INDEX8);
    blit->converted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (scale != 1)
        blit->scaled =
            SDL_CreateRGBSurfaceWithFormat(0, width * scale, height * scale, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Color entries[256];
    for (int32_t i = 0; i < 256; i++)
        entries[i] = SDL_Color{uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i]), 255};
    // Every creation is checked once here, after all have been tried; the palette is set only if
    // the indexed surface exists.
    if (!blit->indexed || !blit->converted || (scale != 1 && !blit->scaled) ||
        SDL_SetPaletteColors(blit->indexed->format->palette, entries, 0, 256) != 0) {
        sdlReferenceClose(blit);
        return nullptr;
    }
    return blit;
}

const void* sdlReferenceConvert(SdlReferenceBlit* blit) {
    SDL_BlitSurface(blit->indexed, nullptr, blit->converted, nullptr);
    // The returned pixels belong to the blit and are overwritten by the next convert.
    if (!blit->scaled) return blit->converted->pixels;
    SDL_BlitScaled(blit->converted, nullptr, blit->scaled, nullptr);
    return blit->scaled->pixels;
}

void sdlReferenceClose(SdlReferenceBlit* blit) {
    if (!blit) return;
    SDL_FreeSurface(blit->scaled);
    SDL_FreeSurface(blit->converted);
    SDL_FreeSurface(blit->indexed);
    delete blit;
}

const char* sdlReferenceError() {
    return SDL_GetError();
}
