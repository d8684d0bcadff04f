// The SDL host: the process ended from outside.
//
// The quit signals go to the editor's handler, which only notes them (SDL installs none of its own,
// see hostCreateWindow). On X11, Xlib meets a lost connection (the server ended, or closed it for
// xkill) and a request the server refuses with handlers of its own that call exit(): the exit hook
// then destroys the window over the dead connection and waits for an answer for ever. A lost
// connection therefore goes to the editor's handler instead, which never returns. A refused request
// ends the editor only when it was about the editor's own window and that window is really gone
// (destroyed from outside); any other refusal is harmless to the editor, such as one about a window
// manager's frame that the manager destroyed while SDL asked where it lies, and is said once on
// standard error. A write on a closed connection raises SIGPIPE, which would end the process before
// Xlib could report the loss, so it is ignored: the write fails and Xlib reports it.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>
#include <csignal>
#include <cstdio>

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGHUP, SIGINT};

void (*displayLossHandler)(const char* reason) = nullptr;

#if defined(SDL_VIDEO_DRIVER_X11)
Window ownWindow = 0;             // the editor's window on the X server
Display* windowCheck = nullptr;   // the connection of a check in progress, see windowStillExists
bool windowCheckRefused = false;  // that check's request was refused: the window is gone
bool harmlessRefusalSaid = false; // a harmless refusal is said once, the rest are not

int onConnectionLost(Display*) {
    displayLossHandler("the X server ended or closed the connection");
    return 0; // not reached: the handler ends the process
}

// Asked on a connection of its own: an error handler must not make requests on the connection whose
// error it handles. A check that cannot be made takes the window as gone, as any refusal once did.
bool windowStillExists(Display* display) {
    Display* check = XOpenDisplay(DisplayString(display));
    if (check == nullptr) return false;
    windowCheck = check;
    windowCheckRefused = false;
    XWindowAttributes attributes;
    bool answered = XGetWindowAttributes(check, ownWindow, &attributes) != 0;
    windowCheck = nullptr;
    XCloseDisplay(check);
    return answered && !windowCheckRefused;
}

int onRefusedRequest(Display* display, XErrorEvent* error) {
    if (display == windowCheck) {
        windowCheckRefused = true;
        return 0;
    }
    bool aboutOwnWindow = sdlHost.window != nullptr && ownWindow != 0 && error->resourceid == ownWindow;
    bool windowMayBeGone =
        aboutOwnWindow && (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (windowMayBeGone && !windowStillExists(display)) {
        char reason[160];
        std::snprintf(reason, sizeof reason,
                      "the X server refused request %u.%u with error %u for the editor's window 0x%lx, "
                      "which no longer exists: it was destroyed from outside",
                      unsigned(error->request_code), unsigned(error->minor_code), unsigned(error->error_code),
                      static_cast<unsigned long>(error->resourceid));
        displayLossHandler(reason); // does not return
    }
    if (!harmlessRefusalSaid) {
        harmlessRefusalSaid = true;
        std::fprintf(stderr,
                     "qarn-editor: the X server refused request %u.%u with error %u for resource 0x%lx (%s): "
                     "going on; further refusals are not reported\n",
                     unsigned(error->request_code), unsigned(error->minor_code), unsigned(error->error_code),
                     static_cast<unsigned long>(error->resourceid),
                     aboutOwnWindow ? "the editor's window, which still exists" : "not the editor's window");
    }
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
    ownWindow = info.info.x11.window;
    XSetIOErrorHandler(onConnectionLost);
    XSetErrorHandler(onRefusedRequest);
#endif
}
