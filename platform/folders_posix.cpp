/*
 * Each operation turns the editor path into a host path through hostPathFor, in a 4096-byte
 * buffer, and fails (false, FileClaim::failed, or nothing done) when the path is null or cannot be
 * turned. stat follows links while lstat does not, so pathExists and pathEntryExists differ on a
 * link that leads nowhere. claimNewFile and the two removals look at the entry itself, never at
 * what a link leads to.
 */
#include "platform/folders.h"

#include "platform/resource_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null path fails here, before hostPathFor is called.
bool hostPath(const char* path, char* out, size_t capacity) {
    return path && hostPathFor(path, out, capacity);
}

} // namespace

bool pathExists(const char* path) {
    char host[4096];
    struct stat info;
    return hostPath(path, host, sizeof host) && ::stat(host, &info) == 0;
}

bool pathEntryExists(const char* path) {
    char host[4096];
    struct stat info;
    return hostPath(path, host, sizeof host) && ::lstat(host, &info) == 0;
}

bool makeFolder(const char* path) {
    char host[4096];
    if (!hostPath(path, host, sizeof host)) return false;
    // The mode 0777 is narrowed by the process umask.
    if (::mkdir(host, 0777) == 0) return true;
    struct stat info;
    // A failed mkdir still counts when the name was already taken by a folder; a file of that name
    // gives false.
    return errno == EEXIST && ::stat(host, &info) == 0 && S_ISDIR(info.st_mode);
}

FileClaim claimNewFile(const char* path) {
    char host[4096];
    if (!hostPath(path, host, sizeof host)) return FileClaim::failed;
    // Checked before the exclusive create, so an entry found this way reports taken without trying
    // to create anything.
    if (pathEntryExists(path)) return FileClaim::taken; // another case of the same name
    // O_EXCL makes the create fail when any entry of that name exists, even a link that leads
    // nowhere, so of two racing callers only one gets claimed and the other gets EEXIST, which
    // means taken.
    const int file = ::open(host, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file < 0) return errno == EEXIST ? FileClaim::taken : FileClaim::failed;
    ::close(file);
    return FileClaim::claimed;
}

void removeEmptyFile(const char* path) {
    char host[4096];
    struct stat info;
    // lstat, so a link to an empty file is left alone; only a regular file of size 0 is unlinked.
    if (hostPath(path, host, sizeof host) && ::lstat(host, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == 0)
        ::unlink(host);
}

void localTimeStamp(char* out, size_t capacity) {
    std::time_t now = std::time(nullptr);
    struct tm local = {};
    // On failure the zeroed time prints as "19000100-000000": year 0 + 1900, month 0 + 1, day 0.
    if (!::localtime_r(&now, &local)) local = {};
    std::snprintf(out, capacity, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool folderEntries(const char* path, std::vector<std::string>* names) {
    char host[4096];
    names->clear();
    if (!hostPath(path, host, sizeof host)) return false;
    DIR* folder = ::opendir(host);
    if (!folder) return false;
    while (const struct dirent* entry = ::readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->push_back(entry->d_name);
    ::closedir(folder);
    return true;
}

bool removeRegularFile(const char* path) {
    char host[4096];
    struct stat info;
    return hostPath(path, host, sizeof host) && ::lstat(host, &info) == 0 && S_ISREG(info.st_mode) &&
           ::unlink(host) == 0;
}
