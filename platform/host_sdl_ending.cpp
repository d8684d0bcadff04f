// The SDL host: the process ended from outside.
//
// The quit signals go to the editor's handler, which only notes them (SDL installs none of its own,
// see hostCreateWindow). On X11, Xlib meets a lost connection (the server ended, or closed it for
// xkill) and a request the server refuses (a window destroyed from outside) with handlers of its own
// that call exit(): the exit hook then destroys the window over the dead connection and waits for an
// answer for ever. Both go to the editor's handler instead, which never returns. A write on a closed
// connection raises SIGPIPE, which would end the process before Xlib could report the loss, so it is
// ignored: the write fails and Xlib reports it.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>
#include <csignal>
#include <cstdio>

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGHUP, SIGINT};

void (*displayLossHandler)(const char* reason) = nullptr;

#if defined(SDL_VIDEO_DRIVER_X11)
int onConnectionLost(Display*) {
    displayLossHandler("the X server ended or closed the connection");
    return 0; // not reached: the handler ends the process
}

int onRefusedRequest(Display*, XErrorEvent* error) {
    char reason[160];
    std::snprintf(reason, sizeof reason,
                  "the X server refused request %u.%u with error %u for resource 0x%lx: was the window "
                  "destroyed from outside?",
                  unsigned(error->request_code), unsigned(error->minor_code), unsigned(error->error_code),
                  static_cast<unsigned long>(error->resourceid));
    displayLossHandler(reason);
    return 0;
}
#endif

} // namespace

void hostCatchQuitSignals(void (*handler)(int signal)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal is seen after the first has been noted.
    for (int signal : quitSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : quitSignals) {
        // Started under nohup, or in the background of a shell without job control: that stays so.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void hostCatchDisplayLoss(void (*handler)(const char* reason)) {
    displayLossHandler = handler;
}

void sdlCatchConnectionLoss() {
    if (!displayLossHandler) return;
    std::signal(SIGPIPE, SIG_IGN);
#if defined(SDL_VIDEO_DRIVER_X11)
    // After SDL's video start-up, which puts in handlers of its own.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlHost.window || !SDL_GetWindowWMInfo(sdlHost.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onRefusedRequest);
#endif
}
