#pragma once
// The few POSIX calls and flags the file code below the seam uses that the Windows C runtime lacks,
// given their Windows meaning (posix_win32.cpp). The Windows build includes this first in every
// file (CMake's -include), so resource_file.cpp, atomic_file.cpp and the tools keep one form for both
// systems; it includes no Windows header, whose macros would reach every file. Windows has no
// links the editor makes or follows, so a file is never a link here.
#ifdef _WIN32

// The runtime's own localtime_r.
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Every descriptor the editor opens is private to the process and holds bytes as they are: without
// _O_BINARY the runtime would turn line ends and stop reading at a byte 26.
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#define O_NOFOLLOW 0
#define O_NONBLOCK 0
// A folder cannot be opened as a descriptor on Windows: such an open fails, as callers allow for.
#define O_DIRECTORY 0x40000000
#define S_ISLNK(mode) false
#define LOCK_EX 2
// No hang-up on Windows; a number no Windows signal uses, so the switch over signals stays whole.
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

inline int mkdir(const char* path, int) {
    return ::_mkdir(path);
}

// The runtime counts bytes in an unsigned int; a larger count reads or writes its first part, as a
// short read or write that callers go on from.
inline ssize_t read(int file, void* bytes, size_t count) {
    return ::_read(file, bytes, count > 0x40000000u ? 0x40000000u : unsigned(count));
}
inline ssize_t write(int file, const void* bytes, size_t count) {
    return ::_write(file, bytes, count > 0x40000000u ? 0x40000000u : unsigned(count));
}

inline int lstat(const char* path, struct stat* info) {
    return ::stat(path, info);
}

int fsync(int file); // the file's contents to the disk

inline int flock(int, int) {
    return 0;
}

inline int fchmod(int, int) {
    return 0;
}

// The absolute path of an existing entry, with '/' between its parts as the callers compare them.
char* realpath(const char* path, char* resolved);
// A new folder named after the pattern, its trailing XXXXXX made unique; the pattern is changed to it.
char* mkdtemp(char* pattern);
// A second name for an existing file: a hard link.
int link(const char* existing, const char* name);

#endif
