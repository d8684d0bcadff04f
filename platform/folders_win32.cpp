// Folders and new files on Windows, whose file system matches names in any case by itself.
#include "platform/folders.h"

#include "platform/resource_file.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/windows_api.h"

namespace {

// A null path fails here, before hostPathFor is called.
bool hostPath(const char* path, char* out, size_t capacity) {
    return path && hostPathFor(path, out, capacity);
}

// A path that cannot be turned gives INVALID_FILE_ATTRIBUTES, so every caller treats it as not
// there.
DWORD attributesOf(const char* path) {
    char host[4096];
    return hostPath(path, host, sizeof host) ? ::GetFileAttributesA(host) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool pathExists(const char* path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

// The same attribute test as pathExists: here both report any entry of that name.
bool pathEntryExists(const char* path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool makeFolder(const char* path) {
    char host[4096];
    if (!hostPath(path, host, sizeof host)) return false;
    // CreateDirectoryA fails when the name is taken; the folder then counts as made only if the
    // existing entry is a directory.
    if (::CreateDirectoryA(host, nullptr)) return true;
    DWORD attributes = ::GetFileAttributesA(host);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileClaim claimNewFile(const char* path) {
    char host[4096];
    if (!hostPath(path, host, sizeof host)) return FileClaim::failed;
    // CREATE_NEW fails when a file of that name exists, so checking and creating are one step;
    // share mode 0 keeps other openers out while the handle is open.
    HANDLE file = ::CreateFileA(host, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // Any other error still reports taken when an entry of that name can be found afterwards;
        // otherwise failed.
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || pathEntryExists(path)
                   ? FileClaim::taken
                   : FileClaim::failed;
    }
    ::CloseHandle(file);
    return FileClaim::claimed;
}

void removeEmptyFile(const char* path) {
    char host[4096];
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Both halves of the size must be 0, and directories are skipped.
    if (hostPath(path, host, sizeof host) && ::GetFileAttributesExA(host, GetFileExInfoStandard, &data) &&
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.nFileSizeLow == 0 &&
        data.nFileSizeHigh == 0)
        ::DeleteFileA(host);
}

void localTimeStamp(char* out, size_t capacity) {
    std::time_t now = std::time(nullptr);
    struct tm local = {};
    // On failure the zeroed time prints as "19000100-000000".
    if (::localtime_s(&local, &now) != 0) local = {};
    std::snprintf(out, capacity, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool folderEntries(const char* path, std::vector<std::string>* names) {
    char host[4096];
    names->clear();
    if (!hostPath(path, host, sizeof host)) return false;
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((std::string(host) + "/*").c_str(), &entry);
    // ERROR_FILE_NOT_FOUND counts as a readable folder with no names; any other failure gives
    // false.
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..") names->push_back(name);
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    return true;
}

bool removeRegularFile(const char* path) {
    char host[4096];
    if (!hostPath(path, host, sizeof host)) return false;
    const DWORD attributes = ::GetFileAttributesA(host);
    // Directories and reparse points are refused; the answer is DeleteFileA's result.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) && ::DeleteFileA(host);
}
