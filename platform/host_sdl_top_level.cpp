// The SDL host on X11: the window is an ordinary top-level window.
//
// SDL tells the window manager about borders through the Motif hints, but only when some client has
// already made their atom known to the X server; otherwise it marks the window as transient for the
// root window instead, bordered or not, from its creation on. Window managers then take the editor
// for a dialog of the whole screen: no frame (twm), no taskbar entry, and so no title, where the
// editor says that a change is unsaved or where its recovery copy went. Making the atom known before
// SDL creates the window keeps SDL on the Motif hints from the start.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>
#include <cstring>

void sdlRegisterBorderHints() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // A connection of our own to the display SDL opened (both from DISPLAY), closed at once: the atom
    // outlives it, as atoms live until the server resets, and SDL's connection keeps it from resetting.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XCloseDisplay(display);
#endif
}
