// The system calls behind a replacement of files, on POSIX systems.
#include "platform/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_EXCL makes the open fail with EEXIST when the name is taken, so a temporary never overwrites
// another file; an open interrupted by a signal (EINTR) is tried again.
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

// fsync on the folder's own descriptor puts its entries (new names, renames) on the disk; fsync's
// result is returned and the close's is dropped.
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

int fileStatus(const char* path, FileState* state) {
    struct stat info;
    *state = {};
    // lstat, not stat, so a link is described as itself; state was zeroed first, so a failure
    // leaves exists false.
    if (::lstat(path, &info) != 0) return -1;
    *state = {true, uint64_t(info.st_size), int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
              uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return 0;
}

// LOCK_NB gives EWOULDBLOCK while another holds the lock; errno is kept across the close so the
// caller sees flock's error, and the lock lasts until unlockFolderHandle closes the descriptor.
int lockFolderAtOnce(const char* folder) {
    int handle = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return -1;
    int result;
    do result = ::flock(handle, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) return handle;
    const int error = errno;
    ::close(handle);
    errno = error;
    return -1;
}

void unlockFolderHandle(int handle) {
    ::close(handle);
}

bool processRuns(long process) {
    // Signal 0 only checks; any failure but ESRCH (EPERM for another user's process) counts as
    // running, and ids of 0 or below are refused.
    return process > 0 && (::kill(pid_t(process), 0) == 0 || errno != ESRCH);
}

constexpr AtomicFileCalls realCalls = {createNewFile, writeToFile,        flushFile,          closeFile,
                                       renameFile,    flushFolderEntries, linkFile,           unlinkFile,
                                       fileStatus,    lockFolderAtOnce,   unlockFolderHandle, processRuns};

} // namespace

AtomicFileCalls atomicFileCalls = realCalls;

void resetAtomicFileCalls() {
    atomicFileCalls = realCalls;
}
