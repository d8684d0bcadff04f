#include "platform/atomic_file.h"

#include "platform/resource_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t filesTogetherLimit = 8;
constexpr int32_t temporaryNameAttempts = 100;
constexpr const char* temporaryMark = ".saving-"; // ".NAME.saving-PID-N": a new file before its rename
constexpr const char* keptMark = ".kept-";        // ".NAME.kept-PID-N": the old file until the commit ends
constexpr const char* recordSuffix = ".commit";   // ".BASE.commit": the commit record
constexpr const char* recordHeader = "qarn-commit 1\n";
constexpr const char* recordEnd = "end\n";
constexpr size_t recordLimit = 65536;

uint32_t temporaryCounter = 0;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool canonical(const std::string& path, std::string* out) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return false;
    *out = resolved;
    return true;
}

// True when path lies inside folder (both canonical), at any depth.
bool inside(const std::string& path, const std::string& folder) {
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool startsWithIgnoringCase(const char* text, const std::string& prefix) {
    return ::strncasecmp(text, prefix.c_str(), prefix.size()) == 0;
}

// ---- Where a new file goes

// A file of a replacement: where its contents belong and how it stands now.
struct Target {
    std::string path;   // canonical host path: the existing file in its case, or the file a link leads to
    std::string folder; // the canonical folder the editor path names (the link's folder for a link)
    bool exists;
    mode_t mode;
};

ReplaceProblem resolveTarget(const char* editorPath, Target* target) {
    char host[4096];
    if (!editorPath || !hostPathFor(editorPath, host, sizeof host)) return ReplaceProblem::noPlace;
    const std::string name = nameOf(host);
    struct stat info;
    if (name.empty() || name == "." || name == ".." || !canonical(folderOf(host), &target->folder) ||
        ::stat(target->folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ReplaceProblem::noPlace;
    target->path = joinPath(target->folder, name);
    if (::lstat(target->path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A link is written through only to a file inside its own folder: a mission folder received
        // from someone else must not make a save replace a file elsewhere. A broken link is itself
        // replaced, which writes nothing elsewhere either.
        std::string resolved;
        if (canonical(target->path, &resolved)) {
            if (!inside(resolved, target->folder)) return ReplaceProblem::linkOutside;
            target->path = resolved;
        }
    }
    target->exists = false;
    target->mode = 0;
    if (::stat(target->path.c_str(), &info) != 0) return ReplaceProblem::none;
    if (!S_ISREG(info.st_mode)) return ReplaceProblem::noPlace;
    // By the permission bits, so that a file nobody may write is respected even by root, whom access()
    // lets write anything; and by access(), for a file that only others may write.
    if ((info.st_mode & 0222) == 0 || ::access(target->path.c_str(), W_OK) != 0)
        return ReplaceProblem::readOnly;
    target->exists = true;
    target->mode = info.st_mode;
    return ReplaceProblem::none;
}

// A fresh name beside path marked with mark (".NAME.saving-PID-N"), created as a new file; -1 when the
// folder takes none. The counter keeps names apart within one process, the process id between processes.
int createBeside(const std::string& path, const char* mark, std::string* made) {
    for (int32_t attempt = 0; attempt < temporaryNameAttempts; attempt++) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%s%ld-%u", mark, long(::getpid()), temporaryCounter++);
        *made = joinPath(folderOf(path), "." + nameOf(path) + suffix);
        int file = atomicFileCalls.create(made->c_str());
        if (file >= 0) return file;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// A second name for the existing file at path, ".NAME.kept-PID-N" beside it; false when none can be made.
bool linkBeside(const std::string& path, std::string* made) {
    for (int32_t attempt = 0; attempt < temporaryNameAttempts; attempt++) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, "%s%ld-%u", keptMark, long(::getpid()), temporaryCounter++);
        *made = joinPath(folderOf(path), "." + nameOf(path) + suffix);
        if (atomicFileCalls.link(path.c_str(), made->c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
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

// Writes, flushes and closes a file made by createBeside; false (with errno) when any of it failed.
bool finishWriting(int handle, const NewFile& file) {
    bool written = true;
    for (int32_t i = 0; written && i < file.pieceCount; i++)
        written = writeAll(handle, static_cast<const uint8_t*>(file.pieces[i].bytes), file.pieces[i].size);
    written = written && atomicFileCalls.flush(handle) == 0;
    int error = errno;
    bool closed = atomicFileCalls.close(handle) == 0;
    if (!written) errno = error;
    return written && closed;
}

// ---- The folder lock: one piece of work on a folder's files at a time, between processes too

struct FolderLock {
    int handle = -1;
};

void lockFolder(FolderLock* lock, const std::string& folder) {
    lock->handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock->handle < 0) return; // unlocked work is still whole; only two at once could meet
    while (::flock(lock->handle, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void unlockFolder(FolderLock* lock) {
    if (lock->handle >= 0) ::close(lock->handle);
    lock->handle = -1;
}

// ---- The commit record

// One file of a commit, its paths relative to the record's folder.
struct CommitEntry {
    std::string target, temporary, kept; // kept is "" when there was no old file
};

// A relative path that stays inside its folder: no leading '/', no empty, "." or ".." component.
bool plainRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string recordText(const CommitEntry* entries, int32_t count) {
    std::string text = recordHeader + std::to_string(count) + "\n";
    for (int32_t i = 0; i < count; i++) {
        for (const std::string* field : {&entries[i].target, &entries[i].temporary, &entries[i].kept}) {
            text += *field;
            text.push_back('\0');
        }
    }
    return text + recordEnd;
}

// Reads a record back. False for a record that is incomplete (a crash while it was written, before any
// rename) or that names anything but our own files inside folder.
bool readRecord(const std::string& path, const std::string& folder, CommitEntry* entries, int32_t* count) {
    int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0) return false;
    std::string text(recordLimit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(handle, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(handle);
    text.resize(got);
    const size_t headerLength = std::strlen(recordHeader), endLength = std::strlen(recordEnd);
    if (got > recordLimit || text.compare(0, headerLength, recordHeader) != 0 ||
        got < headerLength + endLength || text.compare(got - endLength, endLength, recordEnd) != 0)
        return false;
    size_t at = headerLength;
    size_t line = text.find('\n', at);
    if (line == std::string::npos) return false;
    const std::string number = text.substr(at, line - at);
    if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *count = std::atoi(number.c_str());
    if (*count < 1 || *count > filesTogetherLimit) return false;
    at = line + 1;
    for (int32_t i = 0; i < *count; i++) {
        for (std::string* field : {&entries[i].target, &entries[i].temporary, &entries[i].kept}) {
            size_t end = text.find('\0', at);
            if (end == std::string::npos) return false;
            *field = text.substr(at, end - at);
            at = end + 1;
        }
        const CommitEntry& e = entries[i];
        if (!plainRelativePath(e.target) || !plainRelativePath(e.temporary) ||
            nameOf(e.temporary).find(temporaryMark) == std::string::npos ||
            (!e.kept.empty() &&
             (!plainRelativePath(e.kept) || nameOf(e.kept).find(keptMark) == std::string::npos)))
            return false;
        // Every folder it names is really inside the record's folder (no link leads out of it).
        for (const std::string* p : {&e.target, &e.temporary, &e.kept}) {
            if (p->empty()) continue;
            std::string real;
            const std::string parent = folderOf(joinPath(folder, *p));
            if (!canonical(parent, &real) || (real != folder && !inside(real, folder))) return false;
        }
    }
    return at + endLength == got;
}

// Finishes the commit a record describes: every new file still waiting under its temporary name is
// renamed over its target (all of them were whole on the disk before the record was written), then the
// old files' second names and the record go. False when a rename fails: the record stays for next time.
bool finishRecord(const std::string& record, const std::string& folder) {
    CommitEntry entries[filesTogetherLimit];
    int32_t count = 0;
    if (!readRecord(record, folder, entries, &count)) {
        // Written only in part, so no rename had begun: the old files are whole. Or not ours to follow.
        atomicFileCalls.unlink(record.c_str());
        return true;
    }
    struct stat info;
    for (int32_t i = 0; i < count; i++) {
        const std::string temporary = joinPath(folder, entries[i].temporary);
        if (::lstat(temporary.c_str(), &info) != 0) continue; // renamed already
        if (atomicFileCalls.rename(temporary.c_str(), joinPath(folder, entries[i].target).c_str()) != 0)
            return false;
        // A temporary that is a second name of its target (put back by an undo) stays after the rename.
        atomicFileCalls.unlink(temporary.c_str());
    }
    atomicFileCalls.flushFolder(folder.c_str());
    for (int32_t i = 0; i < count; i++)
        if (!entries[i].kept.empty()) atomicFileCalls.unlink(joinPath(folder, entries[i].kept).c_str());
    atomicFileCalls.unlink(record.c_str());
    return true;
}

// In folder (canonical, locked): finishes the record ".STEM.commit" in any case, then removes every
// temporary file and kept old file of the files named. False when the record cannot be finished: then
// nothing is removed, as the record still needs them.
bool settleFolder(const std::string& folder, const std::string& stem, const std::string* names,
                  int32_t count) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return true;
    const std::string recordName = "." + stem + recordSuffix;
    std::string records[4];
    int32_t recordCount = 0;
    std::string leftovers[64];
    int32_t leftoverCount = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, recordName.c_str()) == 0) {
            if (recordCount < 4) records[recordCount++] = entry->d_name;
            continue;
        }
        for (int32_t i = 0; i < count && leftoverCount < 64; i++)
            if (startsWithIgnoringCase(entry->d_name, "." + names[i] + temporaryMark) ||
                startsWithIgnoringCase(entry->d_name, "." + names[i] + keptMark)) {
                leftovers[leftoverCount++] = entry->d_name;
                break;
            }
    }
    ::closedir(dir);
    for (int32_t i = 0; i < recordCount; i++)
        if (!finishRecord(joinPath(folder, records[i]), folder)) return false;
    for (int32_t i = 0; i < leftoverCount; i++)
        atomicFileCalls.unlink(joinPath(folder, leftovers[i]).c_str());
    return true;
}

// ---- One replacement

struct Staged {
    Target target;
    std::string temporary;
    std::string kept; // the old file's second name, "" when there is none
};

void removeStaged(const Staged* staged, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (!staged[i].temporary.empty()) atomicFileCalls.unlink(staged[i].temporary.c_str());
        if (!staged[i].kept.empty()) atomicFileCalls.unlink(staged[i].kept.c_str());
    }
}

ReplaceOutcome failedAt(ReplaceProblem problem, int32_t file, int error) {
    return {problem, file, error, ""};
}

// Puts back the old files of the first `replaced` files after a failed rename, keeping the record's
// promise at every step: each new file gets its temporary name back before its old file returns, so a
// crash meanwhile still finishes the whole new set. Only then does the record go. False when a step
// failed and the record must stay.
bool undoRenames(Staged* staged, int32_t replaced, const std::string& record, int32_t count) {
    for (int32_t i = replaced - 1; i >= 0; i--) {
        Staged& s = staged[i];
        if (atomicFileCalls.link(s.target.path.c_str(), s.temporary.c_str()) != 0) return false;
        int put = s.kept.empty() ? atomicFileCalls.unlink(s.target.path.c_str())
                                 : atomicFileCalls.rename(s.kept.c_str(), s.target.path.c_str());
        if (put != 0) return false;
        s.kept.clear();
    }
    if (atomicFileCalls.flushFolder(staged[0].target.folder.c_str()) != 0) return false;
    if (atomicFileCalls.unlink(record.c_str()) != 0) {
        // Without its temporary files the record can only finish what is there: the old files.
        for (int32_t i = 0; i < count; i++)
            if (atomicFileCalls.unlink(staged[i].temporary.c_str()) != 0 && errno != ENOENT) return false;
    }
    return true;
}

int32_t commitTogether(Staged* staged, int32_t count, const std::string& record, ReplaceOutcome* outcome) {
    // The old files stay reachable under a second name until the work is done.
    for (int32_t i = 0; i < count; i++) {
        if (!staged[i].target.exists) continue;
        std::string kept;
        if (!linkBeside(staged[i].target.path, &kept)) {
            *outcome = failedAt(ReplaceProblem::writeFailed, i, errno);
            removeStaged(staged, count);
            return count;
        }
        staged[i].kept = kept;
    }
    // The record: every new file is whole on the disk, so from here on a crash finishes the new set.
    const std::string& folder = staged[0].target.folder;
    CommitEntry entries[filesTogetherLimit];
    for (int32_t i = 0; i < count; i++) {
        auto relative = [&](const std::string& path) {
            return path.empty() ? path : path.substr(folder == "/" ? 1 : folder.size() + 1);
        };
        entries[i] = {relative(staged[i].target.path), relative(staged[i].temporary),
                      relative(staged[i].kept)};
    }
    const std::string text = recordText(entries, count);
    const FilePiece piece = {text.data(), text.size()};
    const NewFile recordFile = {record.c_str(), &piece, 1};
    int handle = atomicFileCalls.create(record.c_str());
    bool written = handle >= 0 && finishWriting(handle, recordFile);
    written = written && atomicFileCalls.flushFolder(folder.c_str()) == 0;
    if (!written) {
        *outcome = failedAt(ReplaceProblem::writeFailed, -1, errno);
        if (handle >= 0) atomicFileCalls.unlink(record.c_str());
        removeStaged(staged, count);
        return count;
    }

    for (int32_t i = 0; i < count; i++) {
        if (atomicFileCalls.rename(staged[i].temporary.c_str(), staged[i].target.path.c_str()) == 0) continue;
        const int error = errno;
        if (undoRenames(staged, i, record, count)) {
            *outcome = failedAt(ReplaceProblem::renameFailed, i, error);
            removeStaged(staged, count);
            return count;
        }
        // The old files cannot be put back: the new ones, then, as a crash here would give.
        if (finishRecord(record, folder)) return 0;
        *outcome = failedAt(ReplaceProblem::unfinished, i, error);
        return count;
    }
    atomicFileCalls.flushFolder(folder.c_str()); // the renames themselves, made lasting
    atomicFileCalls.unlink(record.c_str());
    for (int32_t i = 0; i < count; i++)
        if (!staged[i].kept.empty()) atomicFileCalls.unlink(staged[i].kept.c_str());
    return 0;
}

// The stem of the record of a set of files: the first file's name without its extension.
std::string stemOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string shownPath(const char* editorPath) {
    std::string shown = editorPath ? editorPath : "";
    for (char& c : shown)
        if (c == '\\') c = '/';
    return shown;
}

} // namespace

namespace {

int32_t replaceTogether(const NewFile* files, int32_t count, ReplaceOutcome* outcome) {
    *outcome = {ReplaceProblem::none, -1, 0, ""};
    if (count <= 0) return 0;
    if (count > filesTogetherLimit) {
        *outcome = failedAt(ReplaceProblem::writeFailed, -1, E2BIG);
        return count;
    }
    Staged staged[filesTogetherLimit];
    std::string names[filesTogetherLimit];
    for (int32_t i = 0; i < count; i++) {
        ReplaceProblem problem = resolveTarget(files[i].path, &staged[i].target);
        if (problem != ReplaceProblem::none) {
            *outcome = failedAt(problem, i, 0);
            return count;
        }
        // Files replaced together share their folder: the commit record lies there and names them.
        if (staged[i].target.folder != staged[0].target.folder) {
            *outcome = failedAt(ReplaceProblem::noPlace, i, 0);
            return count;
        }
        char host[4096];
        names[i] = hostPathFor(files[i].path, host, sizeof host) ? nameOf(host) : "";
    }
    const std::string& folder = staged[0].target.folder;
    const std::string stem = stemOf(names[0]);
    FolderLock lock;
    lockFolder(&lock, folder);
    if (!settleFolder(folder, stem, names, count)) {
        unlockFolder(&lock);
        *outcome = failedAt(ReplaceProblem::earlierUnfinished, -1, errno);
        return count;
    }
    // Every new file to the disk first, each keeping the permissions its old file had.
    for (int32_t i = 0; i < count; i++) {
        int handle = createBeside(staged[i].target.path, temporaryMark, &staged[i].temporary);
        if (handle >= 0 && staged[i].target.exists) ::fchmod(handle, staged[i].target.mode & 07777);
        if (handle < 0 || !finishWriting(handle, files[i])) {
            *outcome = failedAt(ReplaceProblem::writeFailed, i, errno);
            if (handle < 0) staged[i].temporary.clear();
            removeStaged(staged, count);
            unlockFolder(&lock);
            return count;
        }
    }
    int32_t notReplaced;
    if (count == 1) {
        // One rename replaces one file whole: no record is needed.
        notReplaced = 0;
        if (atomicFileCalls.rename(staged[0].temporary.c_str(), staged[0].target.path.c_str()) != 0) {
            *outcome = failedAt(ReplaceProblem::renameFailed, 0, errno);
            removeStaged(staged, 1);
            notReplaced = 1;
        } else {
            atomicFileCalls.flushFolder(folder.c_str());
        }
    } else {
        notReplaced = commitTogether(staged, count, joinPath(folder, "." + stem + recordSuffix), outcome);
    }
    unlockFolder(&lock);
    return notReplaced;
}

} // namespace

int32_t replaceFilesTogether(const NewFile* files, int32_t count, ReplaceOutcome* outcome) {
    ReplaceOutcome ignored;
    if (!outcome) outcome = &ignored;
    int32_t notReplaced = replaceTogether(files, count, outcome);
    if (outcome->file >= 0) outcome->path = shownPath(files[outcome->file].path);
    return notReplaced;
}

std::string replaceProblemText(const ReplaceOutcome& outcome) {
    const std::string file = outcome.path.empty() ? "a file" : outcome.path;
    const std::string why = outcome.error ? std::string(" (") + std::strerror(outcome.error) + ")" : "";
    switch (outcome.problem) {
    case ReplaceProblem::none:
        return "";
    case ReplaceProblem::noPlace:
        return file + " cannot be written there: its folder is missing or something other than a file is in "
                      "its place";
    case ReplaceProblem::linkOutside:
        return file + " is a link to a file outside its folder, which is not written through";
    case ReplaceProblem::readOnly:
        return file + " is read-only";
    case ReplaceProblem::writeFailed:
        return (outcome.file >= 0 ? file : "the commit record") + " could not be written" + why;
    case ReplaceProblem::renameFailed:
        return file + " could not be put in place" + why;
    case ReplaceProblem::unfinished:
        return file + " could not be put in place" + why +
               "; the next load or save of these files finishes putting the new ones in place";
    case ReplaceProblem::earlierUnfinished:
        return "an earlier save of these files was interrupted and cannot be finished" + why;
    }
    return "";
}

bool settleFiles(const char* base, const char* const* extensions, int32_t extensionCount) {
    char host[4096];
    if (!base || !hostPathFor(base, host, sizeof host) || extensionCount > filesTogetherLimit) return true;
    std::string folder;
    if (!canonical(folderOf(host), &folder)) return true; // no folder: nothing to settle
    const std::string stem = nameOf(host);
    std::string names[filesTogetherLimit];
    for (int32_t i = 0; i < extensionCount; i++) names[i] = stem + extensions[i];
    FolderLock lock;
    lockFolder(&lock, folder);
    bool settled = settleFolder(folder, stem, names, extensionCount);
    unlockFolder(&lock);
    return settled;
}

ReplaceProblem replaceableFile(const char* path) {
    Target target;
    return resolveTarget(path, &target);
}

bool beginStreamedFile(StreamedFile* file, const char* path) {
    file->handle = -1;
    file->failed = false;
    Target target;
    if (resolveTarget(path, &target) != ReplaceProblem::none) return false;
    // What an earlier write of this file left behind (a killed render, say) goes first.
    const std::string name = nameOf(target.path);
    if (target.path == joinPath(target.folder, name)) {
        FolderLock lock;
        lockFolder(&lock, target.folder);
        settleFolder(target.folder, stemOf(name), &name, 1);
        unlockFolder(&lock);
    }
    std::string temporary;
    int handle = createBeside(target.path, temporaryMark, &temporary);
    if (handle < 0) return false;
    if (target.exists) ::fchmod(handle, target.mode & 07777);
    if (target.path.size() + 1 > sizeof file->target || temporary.size() + 1 > sizeof file->temporary) {
        atomicFileCalls.close(handle);
        atomicFileCalls.unlink(temporary.c_str());
        return false;
    }
    std::snprintf(file->target, sizeof file->target, "%s", target.path.c_str());
    std::snprintf(file->temporary, sizeof file->temporary, "%s", temporary.c_str());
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
    atomicFileCalls.unlink(file->temporary);
    return false;
}

void abandonStreamedFile(StreamedFile* file) {
    if (file->handle < 0) return;
    atomicFileCalls.close(file->handle);
    atomicFileCalls.unlink(file->temporary);
    file->handle = -1;
}
