/*
 * Test-only X11 requests made beside the SDL host. windowInfo gets the editor's window and
 * connection from SDL, both zeroed unless that window exists on X11. x11ProbeAskAbout queries on
 * that same connection, so refusals reach the host's handler. The other probes open a second
 * connection to make an id that names nothing or to destroy the editor's window from outside.
 */
#include "platform/host_sdl_x11_probe.h"

#include "platform/host_sdl.h"

#include <SDL_syswm.h>

namespace {

// The editor's connection and window, both null or zero without X11.
SDL_SysWMinfo windowInfo() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlHost.window || !SDL_GetWindowWMInfo(sdlHost.window, &info) || info.subsystem != SDL_SYSWM_X11)
        info.info.x11 = {};
    return info;
}

} // namespace

unsigned long x11ProbeEditorWindow() {
    return windowInfo().info.x11.window;
}

unsigned long x11ProbeVanishedWindow() {
    Display* other = XOpenDisplay(nullptr);
    if (!other) return 0;
    Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, window);
    // XSync waits until the server has handled the destroy, so the id returned already names no
    // window.
    XSync(other, False);
    XCloseDisplay(other);
    return window;
}

void x11ProbeAskAbout(unsigned long window) {
    Display* display = windowInfo().info.x11.display;
    if (!display) return;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
}

bool x11ProbeDestroyFromOutside() {
    const Window window = windowInfo().info.x11.window;
    Display* other = XOpenDisplay(nullptr);
    if (!window || !other) return false;
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}
