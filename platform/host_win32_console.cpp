// The Windows host: where standard error goes. A GUI program has no console: one started from a
// console window writes to it, one whose standard error was handed over (redirected, or under Wine
// from a terminal) keeps it, and one started from the desktop writes to qarn-editor.log in the working
// folder, so its diagnostics are never lost.
#include "platform/host_win32.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// Standard error as a stream that can be reopened. A program started with no standard error (from
// the desktop, or by "start" in a batch file) has none open, and Wine's runtime then refuses to
// reopen it, so the log would silently not be written: descriptor 2 is given a file first.
void openStandardError() {
    if (_fileno(stderr) >= 0) return;
    const int nowhere = ::_open("NUL", _O_WRONLY);
    if (nowhere < 0) return;
    if (::_dup2(nowhere, 2) == 0) {
        stderr->_file = 2;
        stderr->_flag = _IOWRT;
    }
    ::_close(nowhere);
}

} // namespace

void win32RouteDiagnostics() {
    static bool routed = false;
    if (routed) return;
    routed = true;
    HANDLE given = ::GetStdHandle(STD_ERROR_HANDLE);
    if (given != nullptr && given != INVALID_HANDLE_VALUE && ::GetFileType(given) != FILE_TYPE_UNKNOWN)
        return;
    openStandardError();
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (std::freopen("CONOUT$", "w", stderr)) return;
    }
    if (std::freopen("qarn-editor.log", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// Before main runs, so that even the first line (a refused mission name) is kept.
static const bool routedAtStart = (win32RouteDiagnostics(), true);
