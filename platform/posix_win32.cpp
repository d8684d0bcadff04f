// The POSIX calls the Windows runtime lacks, through the Windows calls that mean the same.
#ifdef _WIN32
#include "platform/posix_win32.h"

#include "platform/windows_api.h"

// Flushes through the OS handle behind the runtime descriptor; a descriptor with no handle and a
// failed flush both report EIO.
int fsync(int file) {
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
        errno = EIO;
        return -1;
    }
    return 0;
}

char* realpath(const char* path, char* resolved) {
    struct stat info;
    // The stat comes first because _fullpath also resolves names that do not exist; a missing path
    // fails with stat's errno.
    if (::stat(path, &info) != 0) return nullptr;
    if (!::_fullpath(resolved, path, PATH_MAX)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    // Backslashes become '/' so the result compares equal to the paths the callers build.
    for (char* c = resolved; *c; c++)
        if (*c == '\\') *c = '/';
    size_t length = std::strlen(resolved);
    // Drops a trailing '/' except at a drive root: "C:/dir/" becomes "C:/dir", but "C:/" (length
    // 3) stays.
    if (length > 3 && resolved[length - 1] == '/') resolved[length - 1] = 0;
    return resolved;
}

char* mkdtemp(char* pattern) {
    size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        // Tick count, process id and attempt are mixed so each retry within one tick tries a
        // different name.
        unsigned value =
            unsigned(::GetTickCount()) * 2654435761u + unsigned(::GetCurrentProcessId()) + attempt * 7919u;
        // Fills the six X's with base-36 digits, least significant first.
        for (size_t i = length - 6; i < length; i++, value /= 36)
            pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
        if (::_mkdir(pattern) == 0) return pattern;
        // Any error but EEXIST ends at once with _mkdir's errno; after 100 collisions, errno is
        // left at EEXIST.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

int link(const char* existing, const char* name) {
    if (::CreateHardLinkA(name, existing, nullptr)) return 0;
    DWORD error = ::GetLastError();
    // Windows errors map onto the three errno values callers test, with EPERM for all others.
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS      ? EEXIST
            : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                             : EPERM;
    return -1;
}
#endif
