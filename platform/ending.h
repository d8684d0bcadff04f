#pragma once
// How the editor ends other than by Esc, keeping the work in every case: a quit signal (terminate,
// hang-up, interrupt) only notes itself, and the main loop and every page that runs frames end as Esc
// ends them at their next step; a lost display ends the process at once, without touching the
// display again. The recovery copy is the shell's: it registers its writer here at start-up.
#include <csignal>

// Writes the mission to the recovery folder when it has unsaved changes; true when nothing needed
// writing or the copy was written. Touches no display.
using RecoveryWriter = bool (*)();

// The status the process ends with when its display is gone, as any program of the window system's.
constexpr int exitStatusDisplayLost = 1;

struct EndingState {
    volatile std::sig_atomic_t quitSignal;     // the first quit signal's number; 0 while none arrived
    volatile std::sig_atomic_t finalWriteOpen; // the end's recovery copy is being (or was) written
    bool displayGone;
    RecoveryWriter recoveryWriter;
};

extern EndingState ending;

void resetEnding(); // start-up values, for tests that run many scenarios

// Registers the shell's recovery writer, which a lost display calls.
void setRecoveryWriter(RecoveryWriter writer);

// True once a quit signal has arrived: loops end as Esc ends them.
bool quitRequested();
// The arrived signal's name ("SIGTERM"), for the line that says why the editor ended; "" when none.
const char* quitSignalName();

// The quit signals' handler; async-signal-safe. Notes the first signal; one that arrives while the
// end's recovery copy is written ends the process at once, as the signal does by default.
void quitSignalArrived(int signal);

// The end's recovery copy starts: from here on a further quit signal ends the process at once.
void beginFinalWrite();

// The display's connection is gone (reason says how): says so on standard error, writes the recovery
// copy through the registered writer unless the end's copy is being or was written, and ends the
// process with exitStatusDisplayLost without running the exit handlers, which would touch the display.
[[noreturn]] void displayLost(const char* reason);
// True once the display is known to be gone: the exit hook then leaves it alone.
bool displayGone();
