// The SDL host: the millisecond counter and the sleep.
//
// Both run on one monotonic clock of the host's own, so a sleep can end exactly where the counter
// moves on. The frame timer reads the counter, sleeps the whole milliseconds left of its tick and
// reads again; a sleep that ended just short of the next millisecond would leave the tick unfinished
// and cost a second pump and sleep for the fraction, every frame.
#include "platform/host.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr int64_t nanosecondsPerMillisecond = 1000000;

int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The counter's zero: the first reading of the run.
int64_t clockOrigin() {
    static const int64_t origin = monotonicNanoseconds();
    return origin;
}

} // namespace

uint32_t hostMilliseconds() {
    int64_t origin = clockOrigin();
    return uint32_t((monotonicNanoseconds() - origin) / nanosecondsPerMillisecond);
}

// Sleeps at least the milliseconds asked for and wakes as the counter moves on: the counter reads
// at least one more than that many past its reading at the call. A sleep of 0 thus gives up the
// processor until the counter can read differently, instead of spinning on the message pump.
void hostSleep(uint32_t milliseconds) {
    int64_t origin = clockOrigin();
    int64_t counter = (monotonicNanoseconds() - origin) / nanosecondsPerMillisecond;
    int64_t wake = origin + (counter + int64_t(milliseconds) + 1) * nanosecondsPerMillisecond;
    timespec until{};
    until.tv_sec = time_t(wake / 1000000000);
    until.tv_nsec = long(wake % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
