#include "platform/atomic_file.h"

#include "platform/resource_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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

constexpr AtomicFileCalls realCalls = {createNewFile, writeToFile, flushFile,
                                       closeFile,     renameFile,  flushFolderEntries};

constexpr int32_t filesTogetherLimit = 8;
constexpr int32_t temporaryNameAttempts = 100;

// A new file written and flushed beside the one it is to replace, waiting for its rename.
struct StagedFile {
    std::string target;
    std::string temporary;
};

uint32_t temporaryCounter = 0;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int file, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        size_t chunk = size < (size_t(1) << 30) ? size : size_t(1) << 30;
        long written = atomicFileCalls.write(file, bytes, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false; // a full disk, an I/O error, or a write that makes no progress
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// The host path the new contents belong at: the existing file in whatever case it has, the file a
// link points to (so the link survives the save). False when there is nothing a file can replace.
bool targetFor(const char* editorPath, std::string* target) {
    char host[4096];
    if (!editorPath || !hostPathFor(editorPath, host, sizeof host)) return false;
    *target = host;
    struct stat info;
    char resolved[PATH_MAX];
    if (::lstat(host, &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(host, resolved)) *target = resolved;
    if (::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false; // e.g. a folder
    return true;
}

// Creates a fresh temporary file in the target's folder; -1 when the folder takes none.
int createTemporary(const std::string& target, std::string* temporary) {
    std::string folder = folderOf(target);
    std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    for (int32_t attempt = 0; attempt < temporaryNameAttempts; attempt++) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".saving-%ld-%u", long(::getpid()), temporaryCounter++);
        *temporary = (folder == "/" ? "" : folder) + "/." + name + suffix;
        int file = atomicFileCalls.create(temporary->c_str());
        if (file >= 0) return file;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The temporary file for a new file at the editor path, with the old file's permissions; -1 when none.
int openStaging(const char* path, StagedFile* staged) {
    if (!targetFor(path, &staged->target)) return -1;
    int handle = createTemporary(staged->target, &staged->temporary);
    if (handle < 0) return -1;
    // The replacement keeps the permissions the old file had.
    struct stat old;
    if (::stat(staged->target.c_str(), &old) == 0) ::fchmod(handle, old.st_mode & 07777);
    return handle;
}

bool stage(const NewFile& file, StagedFile* staged) {
    int handle = openStaging(file.path, staged);
    if (handle < 0) return false;
    bool written = true;
    for (int32_t i = 0; written && i < file.pieceCount; i++)
        written = writeAll(handle, static_cast<const uint8_t*>(file.pieces[i].bytes), file.pieces[i].size);
    written = written && atomicFileCalls.flush(handle) == 0;
    bool closed = atomicFileCalls.close(handle) == 0;
    if (written && closed) return true;
    ::unlink(staged->temporary.c_str());
    return false;
}

} // namespace

AtomicFileCalls atomicFileCalls = realCalls;

void resetAtomicFileCalls() {
    atomicFileCalls = realCalls;
}

int32_t replaceFilesTogether(const NewFile* files, int32_t count) {
    if (count <= 0) return 0;
    if (count > filesTogetherLimit) return count;
    StagedFile staged[filesTogetherLimit];
    for (int32_t i = 0; i < count; i++) {
        if (stage(files[i], &staged[i])) continue;
        for (int32_t j = 0; j < i; j++) ::unlink(staged[j].temporary.c_str());
        return count;
    }
    // Every file is on the disk: now the renames, each of which replaces its old file whole.
    int32_t failures = 0;
    for (int32_t i = 0; i < count; i++) {
        if (atomicFileCalls.rename(staged[i].temporary.c_str(), staged[i].target.c_str()) == 0) continue;
        ::unlink(staged[i].temporary.c_str());
        failures++;
    }
    for (int32_t i = 0; i < count; i++) {
        std::string folder = folderOf(staged[i].target);
        bool flushed = false;
        for (int32_t j = 0; j < i; j++) flushed = flushed || folderOf(staged[j].target) == folder;
        if (!flushed) atomicFileCalls.flushFolder(folder.c_str()); // the renames themselves, made lasting
    }
    return failures;
}

bool beginStreamedFile(StreamedFile* file, const char* path) {
    file->handle = -1;
    file->failed = false;
    StagedFile staged;
    int handle = openStaging(path, &staged);
    if (handle < 0) return false;
    if (staged.target.size() + 1 > sizeof file->target ||
        staged.temporary.size() + 1 > sizeof file->temporary) {
        atomicFileCalls.close(handle);
        ::unlink(staged.temporary.c_str());
        return false;
    }
    std::snprintf(file->target, sizeof file->target, "%s", staged.target.c_str());
    std::snprintf(file->temporary, sizeof file->temporary, "%s", staged.temporary.c_str());
    file->handle = handle;
    return true;
}

bool writeStreamedFile(StreamedFile* file, const void* bytes, size_t size) {
    if (file->handle < 0 || file->failed) return false;
    if (!writeAll(file->handle, static_cast<const uint8_t*>(bytes), size)) file->failed = true;
    return !file->failed;
}

bool commitStreamedFile(StreamedFile* file) {
    if (file->handle < 0) return false;
    bool written = !file->failed && atomicFileCalls.flush(file->handle) == 0;
    bool closed = atomicFileCalls.close(file->handle) == 0;
    file->handle = -1;
    if (written && closed && atomicFileCalls.rename(file->temporary, file->target) == 0) {
        atomicFileCalls.flushFolder(folderOf(file->target).c_str());
        return true;
    }
    ::unlink(file->temporary);
    return false;
}

void abandonStreamedFile(StreamedFile* file) {
    if (file->handle < 0) return;
    atomicFileCalls.close(file->handle);
    ::unlink(file->temporary);
    file->handle = -1;
}
