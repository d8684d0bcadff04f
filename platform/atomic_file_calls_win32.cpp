// The system calls behind a replacement of files, on Windows. A rename must replace the file already
// there in one step, which the runtime's rename() refuses to do, so it is MoveFileEx's; a second name
// for a file is a hard link, as on POSIX file systems.
#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>

#include "platform/windows_api.h"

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

// Size, write time and identity (volume and file index) of the entry itself, not what it leads to.
int fileStatus(const char* path, FileState* state) {
    *state = {};
    HANDLE handle =
        ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFor(::GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL known = ::GetFileInformationByHandle(handle, &info);
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (!known) {
        errno = errnoFor(error);
        return -1;
    }
    // Windows counts in 100 ns from 1601, the callers in nanoseconds from 1970 (the system clock's
    // epoch); counted from 1601 in nanoseconds the time would not fit.
    constexpr int64_t from1601To1970 = 116444736000000000; // in 100 ns
    const uint64_t written =
        (uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    *state = {true, (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
              (int64_t(written) - from1601To1970) * 100, uint64_t(info.dwVolumeSerialNumber),
              (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return 0;
}

// A folder cannot be locked itself, so the save lock is a byte range of a lock file in it, which goes
// with the last handle on it.
int lockFolderAtOnce(const char* folder) {
    const std::string lockPath = std::string(folder) + "/.qarn-save.lock";
    HANDLE handle = ::CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFor(::GetLastError());
        return -1;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(handle);
        errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : errnoFor(error);
        return -1;
    }
    const int file = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
    if (file < 0) ::CloseHandle(handle);
    return file;
}

// Closing the lock file's handle gives its lock back.
void unlockFolderHandle(int handle) {
    ::_close(handle);
}

bool processRuns(long process) {
    if (process <= 0) return false;
    HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process));
    if (!handle) return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process, or not ours to ask
    DWORD code = 0;
    const bool running = !::GetExitCodeProcess(handle, &code) || code == STILL_ACTIVE;
    ::CloseHandle(handle);
    return running;
}

constexpr AtomicFileCalls realCalls = {createNewFile, writeToFile,        flushFile,          closeFile,
                                       renameFile,    flushFolderEntries, linkFile,           unlinkFile,
                                       fileStatus,    lockFolderAtOnce,   unlockFolderHandle, processRuns};

} // namespace

AtomicFileCalls atomicFileCalls = realCalls;

void resetAtomicFileCalls() {
    atomicFileCalls = realCalls;
}
