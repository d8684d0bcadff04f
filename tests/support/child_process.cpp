// Child processes for tests: fork on POSIX, the test program started again on Windows.
#include "tests/support/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* childOption = "--qarn-child=";

std::map<std::string, ChildBody>& bodies() {
    static std::map<std::string, ChildBody> registered;
    return registered;
}

int runBody(const char* name, const std::string& argument) {
    const auto found = bodies().find(name);
    if (found == bodies().end()) {
        std::fprintf(stderr, "no child body named %s\n", name);
        return 125;
    }
    return found->second(argument);
}

#ifdef _WIN32
// The exit code of a process ended abruptly; no body returns it.
constexpr UINT abruptEnd = 0xDEADu;
#endif

} // namespace

bool registerChildBody(const char* name, ChildBody body) {
    bodies()[name] = body;
    return true;
}

bool runChildBodyNamedIn(int argc, char** argv, int* result) {
    const size_t optionLength = std::strlen(childOption);
    if (argc < 2 || std::strncmp(argv[1], childOption, optionLength) != 0) return false;
    *result = runBody(argv[1] + optionLength, argc > 2 ? argv[2] : "");
    return true;
}

#ifdef _WIN32

bool startChild(ChildProcess* child, const char* name, const std::string& argument) {
    char program[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return false;
    // Names and numbers only: no quote or trailing backslash that the command line would need escaped.
    std::string command = std::string("\"") + program + "\" " + childOption + name + " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Wine has been seen to refuse one start in some hundreds; the refusal is told and tried again.
    int tries = 0;
    while (!::CreateProcessA(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started)) {
        std::fprintf(stderr, "startChild: %s could not be started (error %lu)\n", name, ::GetLastError());
        if (++tries == 3) return false;
        ::Sleep(100);
    }
    ::CloseHandle(started.hThread);
    child->id = long(started.dwProcessId);
    child->handle = reinterpret_cast<intptr_t>(started.hProcess);
    return true;
}

bool waitForChild(ChildProcess* child, int* result) {
    HANDLE process = reinterpret_cast<HANDLE>(child->handle);
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = abruptEnd;
    ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    child->handle = 0;
    *result = int(code);
    return code != abruptEnd;
}

void endChild(ChildProcess* child) {
    ::TerminateProcess(reinterpret_cast<HANDLE>(child->handle), abruptEnd);
    int ignored = 0;
    waitForChild(child, &ignored);
}

void endThisProcessAbruptly() {
    ::TerminateProcess(::GetCurrentProcess(), abruptEnd);
    for (;;) ::Sleep(INFINITE); // TerminateProcess of the current process does not return
}

#else

bool startChild(ChildProcess* child, const char* name, const std::string& argument) {
    const pid_t id = ::fork();
    if (id < 0) return false;
    if (id == 0) ::_exit(runBody(name, argument));
    child->id = long(id);
    return true;
}

bool waitForChild(ChildProcess* child, int* result) {
    int status = 0;
    while (::waitpid(pid_t(child->id), &status, 0) < 0)
        if (errno != EINTR) return false;
    *result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFEXITED(status);
}

void endChild(ChildProcess* child) {
    ::kill(pid_t(child->id), SIGKILL);
    int ignored = 0;
    waitForChild(child, &ignored);
}

void endThisProcessAbruptly() {
    ::raise(SIGKILL);
    ::_exit(126); // not reached: SIGKILL cannot be caught
}

#endif
