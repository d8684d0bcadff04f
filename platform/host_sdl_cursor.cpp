// The SDL host: the cursor.
//
// The editor reads the cursor, takes its distance from a centre point and puts it back there. A real
// pointer warped by SDL reads back stale positions and loses motion, so the host keeps a virtual
// cursor instead: setting it sets it, the clip rectangle clamps it, and SDL's relative motion moves it
// by the raw distance in screen pixels, never scaled by the picture's size. While the editor holds the
// cursor (hidden, and clipped or full screen) SDL's relative mode is on and the real pointer stays put.
#include "platform/host_sdl.h"

namespace {

void clampCursor() {
    SdlCursorState& cursor = sdlHost.cursor;
    int32_t left, top, right, bottom; // right and bottom exclusive
    if (cursor.clipped) {
        left = cursor.clip.left;
        top = cursor.clip.top;
        right = cursor.clip.right;
        bottom = cursor.clip.bottom;
    } else if (sdlHost.direct.exclusive && sdlHost.direct.modeWidth != 0) {
        left = top = 0;
        right = static_cast<int32_t>(sdlHost.direct.modeWidth);
        bottom = static_cast<int32_t>(sdlHost.direct.modeHeight);
    } else {
        SDL_Rect desktop = sdlDesktopBounds();
        left = desktop.x;
        top = desktop.y;
        right = desktop.x + desktop.w;
        bottom = desktop.y + desktop.h;
    }
    if (cursor.x >= right) cursor.x = right - 1;
    if (cursor.x < left) cursor.x = left;
    if (cursor.y >= bottom) cursor.y = bottom - 1;
    if (cursor.y < top) cursor.y = top;
}

// Motion of a few thousand pixels per event at most; the clamp keeps the sum far from overflow.
int32_t limitStep(int32_t step) {
    return step > 100000 ? 100000 : step < -100000 ? -100000 : step;
}

} // namespace

void sdlMoveCursorBy(int32_t dx, int32_t dy) {
    sdlHost.cursor.x += limitStep(dx);
    sdlHost.cursor.y += limitStep(dy);
    clampCursor();
}

void sdlPlaceCursorAt(int32_t x, int32_t y) {
    sdlHost.cursor.x = limitStep(x);
    sdlHost.cursor.y = limitStep(y);
    clampCursor();
}

void sdlUpdateCapture() {
    SdlCursorState& cursor = sdlHost.cursor;
    bool capture =
        sdlHost.window != nullptr && !cursor.arrowShown && (cursor.clipped || sdlHost.direct.exclusive);
    if (capture == cursor.relative) return;
    cursor.relative = capture;
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    if (!capture) SDL_ShowCursor(cursor.arrowShown ? SDL_ENABLE : SDL_DISABLE);
}

void hostGetCursorPos(int32_t* x, int32_t* y) {
    *x = sdlHost.cursor.x;
    *y = sdlHost.cursor.y;
}

void hostSetCursorPos(int32_t x, int32_t y) {
    sdlPlaceCursorAt(x, y);
}

void hostClipCursor(const HostRect* rect) {
    SdlCursorState& cursor = sdlHost.cursor;
    cursor.clipped = rect != nullptr && rect->right > rect->left && rect->bottom > rect->top;
    if (cursor.clipped) cursor.clip = *rect;
    clampCursor();
    sdlUpdateCapture();
}

void hostSetCursorVisible(bool arrow) {
    if (arrow == sdlHost.cursor.arrowShown) return;
    sdlHost.cursor.arrowShown = arrow;
    if (sdlHost.window) SDL_ShowCursor(arrow ? SDL_ENABLE : SDL_DISABLE);
    sdlUpdateCapture();
}
