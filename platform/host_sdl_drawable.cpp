// The SDL host: the window's real drawable size, and where a picture goes in it.
//
// A window manager may refuse or delay a size the editor asks for: twm leaves a window that asked
// for full screen at its old size, while SDL goes on believing the desktop's size and hands out a
// window surface of that size. A picture scaled to SDL's belief showed its top-left part only. So the
// size is read from the display server itself, again after every change (a size event, an expose,
// Alt+Enter, a move or a restyle), and every picture is drawn inside it.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>

namespace {

// The size as the display server has it; SDL's own belief where there is no X11 connection (other
// drivers learn the size from their server's answers).
void readDrawableSize(int32_t* width, int32_t* height) {
    *width = *height = 0;
    if (!sdlHost.window) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlHost.window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            *width = attributes.width;
            *height = attributes.height;
            return;
        }
    }
#endif
    SDL_GetWindowSizeInPixels(sdlHost.window, width, height);
}

SDL_Rect centred(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight) {
    return SDL_Rect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

} // namespace

void sdlForgetDrawableSize() {
    sdlHost.drawable.known = false;
}

void sdlDrawableSize(int32_t* width, int32_t* height) {
    SdlDrawable& drawable = sdlHost.drawable;
    if (!drawable.known) {
        readDrawableSize(&drawable.width, &drawable.height);
        drawable.known = sdlHost.window != nullptr;
    }
    *width = drawable.width;
    *height = drawable.height;
}

void sdlShownArea(const SDL_Surface* target, int32_t* width, int32_t* height) {
    sdlDrawableSize(width, height);
    *width = SDL_min(*width, target->w);
    *height = SDL_min(*height, target->h);
}

SDL_Rect sdlPlacePicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return SDL_Rect{0, 0, 0, 0};
    int32_t times = SDL_min(areaWidth / pictureWidth, areaHeight / pictureHeight);
    if (times >= 2) return centred(pictureWidth * times, pictureHeight * times, areaWidth, areaHeight);
    // The largest size of the picture's proportions that fits, in 64 bits against overflow.
    int64_t width = areaWidth, height = areaHeight;
    if (int64_t(areaWidth) * pictureHeight <= int64_t(areaHeight) * pictureWidth)
        height = int64_t(pictureHeight) * areaWidth / pictureWidth;
    else
        width = int64_t(pictureWidth) * areaHeight / pictureHeight;
    return centred(int32_t(SDL_max(width, int64_t(1))), int32_t(SDL_max(height, int64_t(1))), areaWidth,
                   areaHeight);
}
