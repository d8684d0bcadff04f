// The SDL host: when the message pump runs.
//
// An idle editor pumps twice a frame and finds nothing. On X11 each such pump reads the socket,
// flushes and reads it again (four system calls, the display locked each time), a third of the idle
// editor's time. The peek asks first whether anything could come: Xlib's own queue (events read
// while waiting for a reply land there) or bytes waiting on the socket. Either means a pump, so
// every event is taken by the same pump as before; only pumps that would find nothing are left out.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace {

constexpr uint32_t eventQuietMilliseconds = 1000; // pump every time this long after an event
constexpr uint32_t longestPumpGap = 100;          // SDL's housekeeping (the screen saver) still runs

bool xlibHoldsEvents() {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = static_cast<Display*>(sdlHost.pump.x11Display);
    return display && QLength(display) > 0;
#else
    return false;
#endif
}

// Bytes to read, or a connection that ended: SDL's pump must see both.
bool connectionReadable() {
    pollfd watch{sdlHost.pump.connection, POLLIN, 0};
    return poll(&watch, 1, 0) != 0;
}

} // namespace

void sdlWatchConnection() {
    sdlHost.pump = SdlPumpState{};
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlHost.window || !SDL_GetWindowWMInfo(sdlHost.window, &info)) return;
    if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    sdlHost.pump.watched = true;
    sdlHost.pump.x11Display = info.info.x11.display;
    sdlHost.pump.connection = ConnectionNumber(info.info.x11.display);
    // A new window's first events (mapping, focus, exposure) may trail; pump freely for a while.
    sdlHost.pump.lastPump = sdlHost.pump.lastEvent = hostMilliseconds();
#endif
}

void sdlForgetConnection() {
    sdlHost.pump = SdlPumpState{};
}

bool sdlPumpDue(uint32_t now) {
    SdlPumpState& pump = sdlHost.pump;
    if (!pump.watched) return true;
    if (now - pump.lastEvent < eventQuietMilliseconds) return true;
    if (now - pump.lastPump >= longestPumpGap) return true;
    if (!xlibHoldsEvents() && !connectionReadable()) return false;
    // Traffic counts as an event even when SDL gives none for it yet: a focus loss, say, that it holds
    // back and hands over only at a later pump.
    pump.lastEvent = now;
    return true;
}

void sdlNotePump(uint32_t now, bool pumped, bool eventTaken) {
    if (pumped) sdlHost.pump.lastPump = now;
    if (eventTaken) sdlHost.pump.lastEvent = now;
}
