#include "platform/ending.h"

#include <cstdio>
#include <unistd.h>

EndingState ending = {};

void resetEnding() {
    ending.quitSignal = 0;
    ending.finalWriteOpen = 0;
    ending.displayGone = false;
    ending.recoveryWriter = nullptr;
}

void setRecoveryWriter(RecoveryWriter writer) {
    ending.recoveryWriter = writer;
}

bool quitRequested() {
    return ending.quitSignal != 0;
}

const char* quitSignalName() {
    switch (ending.quitSignal) {
    case 0:
        return "";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

// Runs inside a signal handler: only flags and the calls a handler may make. A logout may send a
// terminate and a hang-up at once, so a signal ends the process only while the copy is written.
void quitSignalArrived(int signal) {
    if (ending.quitSignal != 0 && ending.finalWriteOpen) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    if (ending.quitSignal == 0) ending.quitSignal = signal;
}

void beginFinalWrite() {
    ending.finalWriteOpen = 1;
}

void displayLost(const char* reason) {
    ending.displayGone = true;
    std::fprintf(stderr, "qarn-editor: the display is gone (%s): ending\n", reason);
    std::fflush(stderr);
    if (!ending.finalWriteOpen && ending.recoveryWriter) {
        ending.finalWriteOpen = 1;
        ending.recoveryWriter();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Not exit(): its handlers include the exit hook, whose display calls would wait on a dead
    // connection for ever.
    ::_exit(exitStatusDisplayLost);
}

bool displayGone() {
    return ending.displayGone;
}
