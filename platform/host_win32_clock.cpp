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

// Sleeps until the counter reads at least one more than milliseconds past its reading at the call, as
// the frame timer expects: Sleep(0) would return at once, and the timer would spin on the message
// pump through the last fraction of every frame. The sleep watches the thread's queue: input that
// waits in it, or comes meanwhile, makes the next pump read the queue (win32PumpDue); the rest of the
// sleep is then slept out. A wait that ends with nothing in the queue has read it as well as a
// PeekMessage would (a mouse move is a message too), so the reads the host keeps up when nothing comes
// (win32PumpDue, win32CursorReadDue) count from its end.
void hostSleep(uint32_t milliseconds) {
    fineTimer();
    const uint32_t start = hostMilliseconds();
    const uint32_t until = milliseconds + 1;
    for (uint32_t passed = 0; passed < until; passed = hostMilliseconds() - start) {
        const DWORD left = DWORD(until - passed);
        if (win32Host.inputWaiting) {
            ::Sleep(left);
        } else {
            const DWORD woke =
                ::MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (woke == WAIT_OBJECT_0) {
                win32Host.inputWaiting = true;
            } else if (woke == WAIT_TIMEOUT) {
                win32Host.lastPump = win32Host.lastCursorRead = hostMilliseconds();
            }
        }
    }
}
