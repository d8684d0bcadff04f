#pragma once
// A part of a test run in a process of its own, which it may end abruptly as a crash would (a save
// killed halfway, a writer that is gone). A fork on POSIX; on Windows the test program is started
// again and its main runs the part named on its command line (runChildBodyNamedIn).
#include <cstdint>
#include <string>

// What the child process runs; its result becomes the process's exit status.
using ChildBody = int (*)(const std::string& argument);

// Makes body known under name in every process of the test program; for a namespace-scope initialiser.
bool registerChildBody(const char* name, ChildBody body);

struct ChildProcess {
    long id = 0;         // the process id, as temporary file names carry it
    intptr_t handle = 0; // the process handle on Windows
};

// Starts the body registered under name in a new process, in the current folder, with argument.
bool startChild(ChildProcess* child, const char* name, const std::string& argument);

// Waits for the child to end: true when its body returned (its result in *result), false when it
// was ended abruptly.
bool waitForChild(ChildProcess* child, int* result);

// Ends the child at once and waits for it.
void endChild(ChildProcess* child);

// Ends this process at once, as a crash does: no destructor, no flush, no handler.
[[noreturn]] void endThisProcessAbruptly();

// For main, before the tests: when the command line names a child body, runs it and gives true
// with its result.
bool runChildBodyNamedIn(int argc, char** argv, int* result);
