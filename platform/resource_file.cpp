/*
 * Maps the editor's paths onto host files and reads them whole. hostPathFor turns backslashes into
 * slashes. When the path does not exist as written, it resolves each component ignoring case.
 * openVirtualFile opens the resolved path only if it is a plain file, and the read, seek and close
 * calls wrap the descriptor with 32-bit counts. readWholeVirtualFile chains open, size by seeking,
 * allocation and one full read. On failure it fills a DataFileProblem, using whyNotOpened to look
 * at the path again for a reason.
 */
#include "platform/resource_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Uses stat, so a link that points nowhere counts as missing.
static bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of directory whose name equals component ignoring case; the alphabetically first of
// several, so the choice does not depend on the order the file system lists them in.
static bool findIgnoringCase(const std::string& directory, const std::string& component, std::string* found) {
    // An empty directory stands for the start of a relative path, so it lists the current
    // directory.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    bool any = false;
    while (struct dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) != 0) continue;
        // Compares bytes: if "Data" and "data" both match "DATA", "Data" wins because 'D' sorts
        // before 'd'.
        if (!any || std::strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
        any = true;
    }
    ::closedir(dir);
    return any;
}

static std::string joinPath(const std::string& directory, const std::string& name) {
    std::string joined = directory;
    // No slash is added after an empty start or after "/", so "/" and "etc" join as "/etc".
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

bool hostPathFor(const char* path, char* out, size_t capacity) {
    if (!path || !out || capacity == 0) return false;
    std::string written(path);
    for (char& c : written)
        if (c == '\\') c = '/';

    std::string result;
    // A path that exists as written is taken whole, with no directory scans.
    if (exists(written)) {
        result = written;
    } else {
        // Walk the components: each one missing as written is looked up ignoring case; once one
        // matches nothing (a file about to be created), the rest is kept as written.
        if (!written.empty() && written[0] == '/') result.push_back('/');
        bool matching = true;
        size_t start = 0;
        // The <= lets the part after the last slash be read; for "a/b", start goes 0, 2, then 4
        // and the loop ends.
        while (start <= written.size()) {
            size_t end = written.find('/', start);
            if (end == std::string::npos) end = written.size();
            std::string component = written.substr(start, end - start);
            start = end + 1;
            // Empty parts from doubled or trailing slashes are dropped, so "a//b" becomes "a/b".
            if (component.empty()) continue;
            std::string candidate = joinPath(result, component);
            // For example, "Data/NEW/f.txt", with only a "data" folder on disk, gives
            // "data/NEW/f.txt".
            if (matching && component != "." && component != ".." && !exists(candidate)) {
                std::string found;
                if (findIgnoringCase(result, component, &found))
                    candidate = joinPath(result, found);
                else
                    matching = false;
            }
            result = candidate;
        }
    }
    // The buffer must hold the terminator as well; on overflow out is left untouched.
    if (result.size() + 1 > capacity) return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

int openPlainFile(const char* hostPath, std::string* why) {
    // Only plain files count: a directory opens for reading where the editor's own system refused it,
    // and a pipe or a device would block or never end (hence O_NONBLOCK, which plain files ignore). The
    // kind is asked of the opened descriptor, so the file cannot change between the look and the open.
    int fd;
    do fd = ::open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOENT and ENOTDIR both mean some part of the path is absent.
        if (why)
            *why = errno == ENOENT || errno == ENOTDIR
                       ? "missing"
                       : std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    struct stat info;
    // A failed fstat is also reported as "not a plain file".
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (why) *why = "not a plain file";
        return -1;
    }
    return fd;
}

VirtualFile openVirtualFile(const char* path) {
    if (!path) return -1;
    char hostPath[4096];
    // A resolved path of 4096 bytes or more fails just like a missing file.
    if (!hostPathFor(path, hostPath, sizeof hostPath)) return -1;
    return openPlainFile(hostPath);
}

int32_t readVirtualFile(VirtualFile file, void* buffer, uint32_t count) {
    // A plain file gives everything in one read; the loop only covers interruptions.
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Capped so the total always fits the int32_t result.
    size_t limit = count > INT32_MAX ? INT32_MAX : count;
    size_t done = 0;
    while (done < limit) {
        ssize_t got = ::read(file, out + done, limit - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            // An error after some bytes returns the count so far; -1 only when nothing was read.
            return done ? int32_t(done) : -1;
        }
        // End of file ends the loop early, so the caller sees a short count.
        if (got == 0) break;
        done += size_t(got);
    }
    return int32_t(done);
}

int32_t seekVirtualFile(VirtualFile file, int32_t offset, int32_t origin) {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    off_t position = ::lseek(file, offset, whence);
    // Positions past INT32_MAX become -1, so a file of 2 GiB or more reads as a failure.
    if (position < 0 || position > INT32_MAX) return -1;
    return int32_t(position);
}

void closeVirtualFile(VirtualFile file) {
    // A negative descriptor from a failed open is ignored.
    if (file >= 0) ::close(file);
}

std::string describeProblem(const DataFileProblem& problem) {
    return problem.path + ": " + problem.reason;
}

void noteProblem(DataFileProblem* problem, const char* path, const std::string& reason) {
    if (!problem) return;
    char hostPath[4096];
    // Prefers the resolved host path, falls back to the path as given, and uses "" for null.
    problem->path = path && hostPathFor(path, hostPath, sizeof hostPath) ? hostPath : path ? path : "";
    problem->reason = reason;
}

std::string whyNotOpened(const char* path) {
    char hostPath[4096];
    if (!path || !hostPathFor(path, hostPath, sizeof hostPath)) return "no such name";
    struct stat info;
    if (::stat(hostPath, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "missing"
                                                   : std::string("cannot be opened: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a plain file";
    // These checks repeat openPlainFile's with a fresh stat, so the reason reflects the file as it
    // is now.
    int fd = ::open(hostPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    ::close(fd);
    // Reached when the file opens now, though the earlier open failed.
    return "cannot be opened";
}

WholeFileRead readWholeVirtualFile(const char* path, size_t (*blockBytes)(uint32_t size), uint8_t** block,
                                   uint32_t* size, DataFileProblem* problem) {
    VirtualFile file = openVirtualFile(path);
    if (file == -1) {
        // Checked here because whyNotOpened does its own stat and open, work wanted only when a
        // problem is asked for.
        if (problem) noteProblem(problem, path, whyNotOpened(path));
        return WholeFileRead::notOpened;
    }
    // The size comes from seeking to the end; the second seek puts the read back at the start.
    int32_t length = seekVirtualFile(file, 0, 2);
    seekVirtualFile(file, 0, 0);
    if (length < 0) {
        closeVirtualFile(file);
        noteProblem(problem, path, "too large (2 GiB or more) or its size cannot be read");
        return WholeFileRead::failed;
    }
    size_t bytes = blockBytes ? blockBytes(uint32_t(length)) : size_t(length);
    // At least one byte beyond the contents: a 100-byte file gets 101 bytes even if blockBytes
    // asks for 64.
    if (bytes < size_t(length) + 1) bytes = size_t(length) + 1;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(bytes));
    if (!data) {
        closeVirtualFile(file);
        noteProblem(problem, path, "no memory for its " + std::to_string(length) + " bytes");
        return WholeFileRead::failed;
    }
    int32_t got = readVirtualFile(file, data, uint32_t(length));
    // A short read is a failure too, for example "only 50 of its 100 bytes could be read".
    if (got != length) {
        std::string reason = got < 0 ? std::string("cannot be read: ") + std::strerror(errno)
                                     : "only " + std::to_string(got) + " of its " + std::to_string(length) +
                                           " bytes could be read";
        std::free(data);
        closeVirtualFile(file);
        noteProblem(problem, path, reason);
        return WholeFileRead::failed;
    }
    closeVirtualFile(file);
    *block = data;
    *size = uint32_t(length);
    // The outputs are written only on success; the caller owns the malloc'd block and frees it.
    return WholeFileRead::read;
}
