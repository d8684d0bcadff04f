// The Windows host: the process ended from outside.
//
// Ctrl+C, Ctrl+Break and the console's close go to the editor's quit handler, as the quit signals do
// on other systems, and the loops then end as Esc ends them. A logout or shutdown asks the window
// (WM_QUERYENDSESSION, then WM_ENDSESSION) and may end the process as soon as the window procedure
// returns from WM_ENDSESSION: there is no later pass of the main loop to write the recovery copy in,
// so it is written there, through the handler of a lost display, which ends the process without
// touching the display again.
#include "platform/host_win32.h"

#include <csignal>

namespace {

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (!win32Host.quitHandler) return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
        win32Host.quitHandler(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        win32Host.quitHandler(SIGTERM);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void hostCatchQuitSignals(void (*handler)(int signal)) {
    bool first = win32Host.quitHandler == nullptr;
    win32Host.quitHandler = handler;
    if (first) ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// Windows ends a program whose display goes away with the session, which WM_ENDSESSION tells.
void hostCatchDisplayLoss(void (*handler)(const char* reason)) {
    win32Host.displayLossHandler = handler;
}

bool win32SessionMessage(UINT message, WPARAM wParam, LRESULT* result) {
    if (message == WM_QUERYENDSESSION) {
        if (win32Host.quitHandler) win32Host.quitHandler(SIGTERM);
        *result = TRUE;
        return true;
    }
    if (message != WM_ENDSESSION) return false;
    *result = 0;
    if (!wParam) return true; // the logout was called off: the editor goes on and ends at its next step
    if (win32Host.quitHandler) win32Host.quitHandler(SIGTERM);
    if (win32Host.displayLossHandler) win32Host.displayLossHandler("the session is ending");
    return true;
}
