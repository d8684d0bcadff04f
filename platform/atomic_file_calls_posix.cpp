// The system calls behind a replacement of files, on POSIX systems.
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int createNewFile(const char* path) {
    int file;
    do file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (file < 0 && errno == EINTR);
    return file;
}

long writeToFile(int file, const void* bytes, size_t count) {
    return long(::write(file, bytes, count));
}

int flushFile(int file) {
    return ::fsync(file);
}

int closeFile(int file) {
    return ::close(file);
}

int renameFile(const char* from, const char* to) {
    return ::rename(from, to);
}

int flushFolderEntries(const char* folder) {
    int file = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file < 0) return -1;
    int result = ::fsync(file);
    ::close(file);
    return result;
}

int linkFile(const char* existing, const char* name) {
    return ::link(existing, name);
}

int unlinkFile(const char* path) {
    return ::unlink(path);
}

constexpr AtomicFileCalls realCalls = {createNewFile, writeToFile,        flushFile, closeFile,
                                       renameFile,    flushFolderEntries, linkFile,  unlinkFile};

} // namespace

AtomicFileCalls atomicFileCalls = realCalls;

void resetAtomicFileCalls() {
    atomicFileCalls = realCalls;
}
