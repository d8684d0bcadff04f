// The system calls behind a replacement of files, on Windows. A rename must replace the file already
// there in one step, which the runtime's rename() refuses to do, so it is MoveFileEx's; a second name
// for a file is a hard link, as on POSIX file systems.
#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// errno for the last Windows error, as the callers tell an existing name from other failures.
int errnoFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

int createNewFile(const char* path) {
    return ::_open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long writeToFile(int file, const void* bytes, size_t count) {
    unsigned chunk = count > 0x40000000u ? 0x40000000u : unsigned(count);
    return long(::_write(file, bytes, chunk));
}

int flushFile(int file) {
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
        errno = errnoFor(::GetLastError());
        return -1;
    }
    return 0;
}

int closeFile(int file) {
    return ::_close(file);
}

int renameFile(const char* from, const char* to) {
    if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    errno = errnoFor(::GetLastError());
    return -1;
}

// A folder's entries reach the disk with the files' own writes (MOVEFILE_WRITE_THROUGH).
int flushFolderEntries(const char* folder) {
    DWORD attributes = ::GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

int linkFile(const char* existing, const char* name) {
    if (::CreateHardLinkA(name, existing, nullptr)) return 0;
    errno = errnoFor(::GetLastError());
    return -1;
}

int unlinkFile(const char* path) {
    if (::DeleteFileA(path)) return 0;
    errno = errnoFor(::GetLastError());
    return -1;
}

constexpr AtomicFileCalls realCalls = {createNewFile, writeToFile,        flushFile, closeFile,
                                       renameFile,    flushFolderEntries, linkFile,  unlinkFile};

} // namespace

AtomicFileCalls atomicFileCalls = realCalls;

void resetAtomicFileCalls() {
    atomicFileCalls = realCalls;
}
