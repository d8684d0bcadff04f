// The Windows host: the millisecond counter and the sleep, with the timer's resolution at one
// millisecond for the whole run, so that a Sleep ends when asked rather than at the next 15.6 ms tick.
#include "platform/host_win32.h"

#include <mmsystem.h>

namespace {

void fineTimer() {
    static const bool set = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)set;
}

} // namespace

uint32_t hostMilliseconds() {
    fineTimer();
    return uint32_t(::timeGetTime());
}

void hostSleep(uint32_t milliseconds) {
    fineTimer();
    ::Sleep(DWORD(milliseconds));
}
