#include "platform/atomic_file.h"

#include "platform/resource_file.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t filesTogetherLimit = commitEntryLimit;
constexpr int32_t temporaryNameAttempts = 100;
constexpr size_t recordLimit = 65536;
constexpr int32_t lockWaitStepMs = 10;
constexpr int64_t leftoverAgeLimitNs = int64_t(24) * 3600 * 1000000000; // a writer that old is gone

LockWaitHook lockWaitHook = nullptr;
int32_t openStreamedFiles = 0; // begun in this process and not yet committed or abandoned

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
    std::string path = folder == "/" ? "" : folder;
    path += '/';
    path += name;
    return path;
}

// A path inside folder (canonical) relative to it.
std::string relativeTo(const std::string& folder, const std::string& path) {
    return path.empty() ? path : path.substr(folder == "/" ? 1 : folder.size() + 1);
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

std::string shownPath(const char* editorPath) {
    std::string shown = editorPath ? editorPath : "";
    for (char& c : shown)
        if (c == '\\') c = '/';
    return shown;
}

// The entries of a folder, "." and ".." left out.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (struct dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

FileState stateOf(const std::string& path) {
    FileState state = {};
    if (atomicFileCalls.status(path.c_str(), &state) != 0) state = {};
    return state;
}

bool sameIdentity(const FileState& a, const FileState& b) {
    return a.exists && b.exists && a.identity == b.identity && a.device == b.device;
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
        *made = nameBeside(path, mark, long(::getpid()), temporaryNames.counter++);
        int file = atomicFileCalls.create(made->c_str());
        if (file >= 0) return file;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// A second name for the existing file at path, ".NAME.kept-PID-N" beside it; false when none can be made.
bool linkBeside(const std::string& path, std::string* made) {
    for (int32_t attempt = 0; attempt < temporaryNameAttempts; attempt++) {
        *made = nameBeside(path, keptMark, long(::getpid()), temporaryNames.counter++);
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

// Takes the folder's lock, waiting at most folderLockWaitMs while another program saves there; false
// when it stayed held or the hook gave up. A folder that takes no lock at all is worked on without one:
// the work is still whole, only two at once could meet.
bool lockFolder(FolderLock* lock, const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        lock->handle = atomicFileCalls.lockFolder(folder.c_str());
        if (lock->handle >= 0 || errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(folderLockWaitMs))
            return false;
        if (lockWaitHook) {
            if (lockWaitHook()) return false;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(lockWaitStepMs));
        }
    }
}

void unlockFolder(FolderLock* lock) {
    if (lock->handle >= 0) atomicFileCalls.unlockFolder(lock->handle);
    lock->handle = -1;
}

constexpr const char* folderBusyText = "another program is saving in this folder; try again when it is done";

// ---- Settling what an interrupted replacement left

// The set of files being settled, in the locked folder.
struct SettleSet {
    std::string folder;                    // canonical host folder
    std::string shownFolder;               // as the caller named it ("missions"), "" for the current one
    std::string stem;                      // of the record: ".STEM.commit"
    std::string names[filesTogetherLimit]; // the set's file names ("DEMO.map", ...)
    std::string own[filesTogetherLimit];   // what each resolves to now, relative to the folder
    int32_t count;
};

std::string shown(const SettleSet& set, const std::string& relative) {
    return set.shownFolder.empty() ? relative : set.shownFolder + "/" + relative;
}

std::string hostOf(const SettleSet& set, const std::string& relative) {
    return joinPath(set.folder, relative);
}

// The set's own files as they stand: each name in the case it has in the folder, and a link inside
// the folder taken for the file it leads to, as a save takes it.
void findOwnFiles(SettleSet* set, const std::vector<std::string>& entries) {
    for (int32_t i = 0; i < set->count; i++) {
        set->own[i] = set->names[i];
        for (const std::string& entry : entries)
            if (::strcasecmp(entry.c_str(), set->names[i].c_str()) == 0) set->own[i] = entry;
        struct stat info;
        std::string resolved;
        const std::string path = hostOf(*set, set->own[i]);
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && canonical(path, &resolved) &&
            inside(resolved, set->folder))
            set->own[i] = relativeTo(set->folder, resolved);
    }
}

std::string listed(const std::string& list, const std::string& item) {
    return list.empty() ? item : list + ", " + item;
}

// Renames a file of an interrupted replacement to a visible name that nothing has yet ("-2", "-3", ...
// added when needed); the name it got, "" when it could not be moved.
std::string moveAside(const SettleSet& set, const std::string& from, const std::string& to) {
    for (int32_t n = 1; n < temporaryNameAttempts; n++) {
        const std::string name = n == 1 ? to : to + "-" + std::to_string(n);
        if (stateOf(hostOf(set, name)).exists) continue;
        return atomicFileCalls.rename(hostOf(set, from).c_str(), hostOf(set, name).c_str()) == 0 ? name : "";
    }
    return "";
}

SettleReport stuckRecord(const SettleSet& set, const std::string& record, const std::string& what,
                         int error) {
    return {SettleResult::stuck, shown(set, record) + ": an interrupted save of " + set.stem +
                                     " can be neither finished nor undone (" + what + ": " +
                                     std::strerror(error) +
                                     "); nothing more was changed, and its files may be a mix of old and new "
                                     "ones: mend that, then load " +
                                     set.stem + " again"};
}

// Undoes what the record's entries did, the last first: the new files (those still waiting, and those
// already in place) go to visible names, the old files back in place. Entries of a damaged record
// come from the names in the folder; their `after` is not needed.
SettleReport rollBack(const SettleSet& set, const std::string& record, const CommitEntry* entries,
                      int32_t count, const std::string& why) {
    std::string aside;
    for (int32_t i = count - 1; i >= 0; i--) {
        const CommitEntry& e = entries[i];
        const FileState target = stateOf(hostOf(set, e.target));
        const FileState temporary = e.temporary.empty() ? FileState{} : stateOf(hostOf(set, e.temporary));
        const FileState old = e.old.empty() ? FileState{} : stateOf(hostOf(set, e.old));
        if (temporary.exists) {
            const std::string name =
                moveAside(set, e.temporary, setAsideName(e.temporary, temporaryMark, "unfinished"));
            if (name.empty()) return stuckRecord(set, record, shown(set, e.temporary), errno);
            aside = listed(aside, shown(set, name));
        }
        // A kept old file that is gone was put back already (an undo under way).
        const bool targetOld = e.before.exists ? !old.exists || sameIdentity(target, old) : !target.exists;
        if (!targetOld && target.exists && !sameIdentity(target, temporary)) {
            const char* oldMark = e.before.exists ? keptMark : absentMark;
            const std::string name = moveAside(set, e.target, setAsideName(e.old, oldMark, "unfinished"));
            if (name.empty()) return stuckRecord(set, record, shown(set, e.target), errno);
            aside = listed(aside, shown(set, name));
        } else if (!targetOld && !e.before.exists &&
                   atomicFileCalls.unlink(hostOf(set, e.target).c_str()) !=
                       0) { // a second name of one set aside
            return stuckRecord(set, record, shown(set, e.target), errno);
        }
        if (!old.exists) continue;
        const int put =
            e.before.exists && !sameIdentity(stateOf(hostOf(set, e.target)), old)
                ? atomicFileCalls.rename(hostOf(set, e.old).c_str(), hostOf(set, e.target).c_str())
                : atomicFileCalls.unlink(hostOf(set, e.old).c_str());
        if (put != 0) return stuckRecord(set, record, shown(set, e.target), errno);
    }
    atomicFileCalls.flushFolder(set.folder.c_str());
    atomicFileCalls.unlink(hostOf(set, record).c_str());
    return {SettleResult::rolledBack,
            shown(set, record) + ", the record of an interrupted save of " + set.stem + ", " + why +
                ": the save was undone, the old files are back in place" +
                (aside.empty() ? "" : ", and the new ones it was writing are now " + aside)};
}

// A record whose checksum or form does not hold: which files were its own is told by their names. When
// every new file still waits under its temporary name, none was renamed (a crash while the record was
// written), and it is dropped like unfinished work; otherwise the old files are put back.
SettleReport settleDamagedRecord(const SettleSet& set, const std::string& record) {
    CommitEntry entries[filesTogetherLimit];
    int32_t count = 0;
    long writer = -1;
    bool renamed = false;
    for (int32_t i = 0; i < set.count; i++) {
        CommitEntry e = {set.own[i], "", "", {}, {}};
        const std::string folder = folderOf(hostOf(set, set.own[i]));
        const std::string prefix =
            set.own[i].find('/') == std::string::npos ? "" : folderOf(set.own[i]) + "/";
        int32_t found = 0;
        for (const std::string& entry : folderEntries(folder)) {
            const std::string name = prefix + entry;
            for (const char* mark : {temporaryMark, keptMark, absentMark}) {
                const long process = writerOfNameBeside(name, e.target, mark);
                if (process < 0) continue;
                if ((writer >= 0 && process != writer) ||
                    (mark == temporaryMark ? !e.temporary.empty() : !e.old.empty()))
                    return {
                        SettleResult::stuck,
                        shown(set, record) + ", the record of an interrupted save of " + set.stem +
                            ", is damaged, and which files beside it are its own cannot be told; nothing was "
                            "changed: look at the files beside it whose names hold \".saving-\" or "
                            "\".kept-\", "
                            "then remove " +
                            shown(set, record)};
                writer = process;
                found++;
                if (mark == temporaryMark) {
                    e.temporary = name;
                } else {
                    e.old = name;
                    e.before.exists = mark == keptMark;
                }
            }
        }
        if (found == 0) continue;
        // A rename takes the temporary name away; an undo gives it back as a second name of its target.
        const FileState temporary = e.temporary.empty() ? FileState{} : stateOf(hostOf(set, e.temporary));
        if (!e.old.empty() && (!temporary.exists || sameIdentity(temporary, stateOf(hostOf(set, e.target)))))
            renamed = true;
        entries[count++] = e;
    }
    if (!renamed) {
        atomicFileCalls.unlink(hostOf(set, record).c_str());
        return {SettleResult::settled, ""};
    }
    return rollBack(set, record, entries, count, "is damaged");
}

// A target changed since the replacement began: nothing is renamed over it. The new files that still
// wait, and old files kept that are not their target any more, go to visible names.
SettleReport setAsideRecord(const SettleSet& set, const std::string& record, const CommitEntry* entries,
                            int32_t count, const std::string& changed) {
    std::string unfinished, before;
    for (int32_t i = 0; i < count; i++) {
        const CommitEntry& e = entries[i];
        if (stateOf(hostOf(set, e.temporary)).exists) {
            const std::string name =
                moveAside(set, e.temporary, setAsideName(e.temporary, temporaryMark, "unfinished"));
            if (name.empty()) return stuckRecord(set, record, shown(set, e.temporary), errno);
            unfinished = listed(unfinished, shown(set, name));
        }
        const FileState old = stateOf(hostOf(set, e.old));
        if (!old.exists) continue;
        if (!e.before.exists || sameIdentity(old, stateOf(hostOf(set, e.target)))) {
            atomicFileCalls.unlink(hostOf(set, e.old).c_str()); // an empty marker, or a second name
            continue;
        }
        const std::string name = moveAside(set, e.old, setAsideName(e.old, keptMark, "before"));
        if (name.empty()) return stuckRecord(set, record, shown(set, e.old), errno);
        before = listed(before, shown(set, name));
    }
    atomicFileCalls.flushFolder(set.folder.c_str());
    atomicFileCalls.unlink(hostOf(set, record).c_str());
    std::string text = shown(set, record) + ": an interrupted save of " + set.stem +
                       " was not finished, as " + changed +
                       " changed since it began; its record is set aside and the files stay as they are";
    if (!unfinished.empty()) text += "; the new files it was writing are " + unfinished;
    if (!before.empty()) text += "; the files as they were when it began are " + before;
    return {SettleResult::setAside, text};
}

// Finishes, undoes or sets aside the replacement a record describes, or refuses a record that is not
// the set's own.
SettleReport settleRecord(const SettleSet& set, const std::string& record) {
    const int handle = ::open(hostOf(set, record).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0) return stuckRecord(set, record, shown(set, record), errno);
    std::string text(recordLimit + 1, '\0');
    size_t got = 0;
    int error = 0;
    while (got < text.size()) {
        ssize_t n = ::read(handle, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(handle);
    if (error != 0) return stuckRecord(set, record, shown(set, record), error);
    text.resize(got);
    CommitEntry entries[filesTogetherLimit];
    int32_t count = 0;
    if (!readCommitRecord(text, entries, &count)) return settleDamagedRecord(set, record);
    std::string stranger;
    if (!recordNamesOwnFiles(entries, count, set.own, set.count, &stranger))
        return {
            SettleResult::refused,
            shown(set, record) + " is not the record of a save of " + set.stem + ": it names " + stranger +
                "; nothing was renamed or removed. If you did not expect it (a mission folder received from "
                "someone else), remove " +
                shown(set, record)};
    FileState temporaries[filesTogetherLimit];
    std::string changed;
    for (int32_t i = 0; i < count; i++) {
        temporaries[i] = stateOf(hostOf(set, entries[i].temporary));
        if (!targetAsLeft(entries[i], stateOf(hostOf(set, entries[i].target)), temporaries[i]))
            changed = listed(changed, shown(set, entries[i].target));
    }
    if (!changed.empty()) return setAsideRecord(set, record, entries, count, changed);
    // Every new file was whole on the disk before the record was written: each one still waiting goes in.
    for (int32_t i = 0; i < count; i++) {
        if (!temporaries[i].exists) continue; // renamed already
        const std::string temporary = hostOf(set, entries[i].temporary);
        if (atomicFileCalls.rename(temporary.c_str(), hostOf(set, entries[i].target).c_str()) != 0) {
            const std::string why =
                "could not be finished (" + shown(set, entries[i].target) + ": " + std::strerror(errno) + ")";
            return rollBack(set, record, entries, count, why);
        }
        // A temporary that is a second name of its target (put back by an undo) stays after the rename.
        atomicFileCalls.unlink(temporary.c_str());
    }
    atomicFileCalls.flushFolder(set.folder.c_str());
    for (int32_t i = 0; i < count; i++) atomicFileCalls.unlink(hostOf(set, entries[i].old).c_str());
    atomicFileCalls.unlink(hostOf(set, record).c_str());
    return {SettleResult::settled, ""};
}

// A leftover of a writer that is gone, or older than a day; this process's own are leftovers unless it
// has a streamed file open, as its replacements end within the call that begins them. A file that is
// still being written stays.
bool staleLeftover(const std::string& path, long writer) {
    const bool gone =
        writer == long(::getpid()) ? openStreamedFiles == 0 : !atomicFileCalls.processExists(writer);
    if (gone) return true;
    const FileState state = stateOf(path);
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return state.exists && now - state.modified > leftoverAgeLimitNs;
}

// In the locked folder: settles the record ".STEM.commit" (in any case), then removes the stale
// temporary files, kept old files and markers of the set's files. A record refused or stuck keeps
// everything.
SettleReport settleFolder(SettleSet* set) {
    const std::vector<std::string> entries = folderEntries(set->folder);
    findOwnFiles(set, entries);
    std::string recordName = ".";
    recordName += set->stem;
    recordName += recordSuffix;
    SettleReport report = {SettleResult::settled, ""};
    for (const std::string& entry : entries) {
        if (::strcasecmp(entry.c_str(), recordName.c_str()) != 0) continue;
        SettleReport one = settleRecord(*set, entry);
        if (!one.text.empty()) report.text = report.text.empty() ? one.text : report.text + "; " + one.text;
        if (one.result != SettleResult::settled) report.result = one.result;
        if (one.result == SettleResult::refused || one.result == SettleResult::stuck) return report;
    }
    for (const std::string& entry : folderEntries(set->folder))
        for (int32_t i = 0; i < set->count; i++)
            for (const char* mark : {temporaryMark, keptMark, absentMark}) {
                const long writer = writerOfNameBeside(entry, set->names[i], mark, true);
                if (writer >= 0 && staleLeftover(hostOf(*set, entry), writer))
                    atomicFileCalls.unlink(hostOf(*set, entry).c_str());
            }
    return report;
}

// The folder part of an editor path as shown ("missions" of "missions\DEMO.map"), "" for none.
std::string shownFolderOf(const char* editorPath) {
    const std::string path = shownPath(editorPath);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// ---- One replacement

struct Staged {
    Target target;
    std::string temporary;
    std::string old;      // the old file's kept name, or the marker that there was none; "" when not made
    bool oldKept = false; // old is the kept old file (not a marker)
};

void removeStaged(const Staged* staged, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (!staged[i].temporary.empty()) atomicFileCalls.unlink(staged[i].temporary.c_str());
        if (!staged[i].old.empty()) atomicFileCalls.unlink(staged[i].old.c_str());
    }
}

ReplaceOutcome failedAt(ReplaceProblem problem, int32_t file, int error) {
    return {problem, file, error, "", ""};
}

// Puts back the old files of the first `replaced` files after a failed rename, keeping the record's
// promise at every step: each new file gets its temporary name back before its old file returns, so a
// crash meanwhile still finishes the whole new set. Only then does the record go. False when a step
// failed and the record must stay.
bool undoRenames(Staged* staged, int32_t replaced, const std::string& record, int32_t count) {
    for (int32_t i = replaced - 1; i >= 0; i--) {
        Staged& s = staged[i];
        if (atomicFileCalls.link(s.target.path.c_str(), s.temporary.c_str()) != 0) return false;
        int put = s.oldKept ? atomicFileCalls.rename(s.old.c_str(), s.target.path.c_str())
                            : atomicFileCalls.unlink(s.target.path.c_str());
        if (put != 0) return false;
        if (s.oldKept) s.old.clear();
    }
    if (atomicFileCalls.flushFolder(staged[0].target.folder.c_str()) != 0) return false;
    if (atomicFileCalls.unlink(record.c_str()) != 0) {
        // Without its temporary files the record can only finish what is there: the old files.
        for (int32_t i = 0; i < count; i++)
            if (atomicFileCalls.unlink(staged[i].temporary.c_str()) != 0 && errno != ENOENT) return false;
    }
    return true;
}

int32_t commitTogether(Staged* staged, int32_t count, const std::string& record, SettleSet* set,
                       ReplaceOutcome* outcome) {
    // The old files stay reachable under a second name until the work is done; a file that had none
    // gets an empty marker saying so, so that even a damaged record can be undone.
    for (int32_t i = 0; i < count; i++) {
        Staged& s = staged[i];
        bool made;
        if (s.target.exists) {
            made = linkBeside(s.target.path, &s.old);
            s.oldKept = made;
        } else {
            int handle = createBeside(s.target.path, absentMark, &s.old);
            made = handle >= 0 && atomicFileCalls.close(handle) == 0;
            if (handle < 0) s.old.clear();
        }
        if (!made) {
            *outcome = failedAt(ReplaceProblem::writeFailed, i, errno);
            if (!s.oldKept) s.old.clear();
            removeStaged(staged, count);
            return count;
        }
    }
    // The record: every new file is whole on the disk, so from here on a crash finishes the new set,
    // unless a file changes before then.
    const std::string& folder = staged[0].target.folder;
    CommitEntry entries[filesTogetherLimit];
    for (int32_t i = 0; i < count; i++) {
        const Staged& s = staged[i];
        entries[i] = {relativeTo(folder, s.target.path), relativeTo(folder, s.temporary),
                      relativeTo(folder, s.old), s.oldKept ? stateOf(s.old) : FileState{},
                      stateOf(s.temporary)};
        if (!entries[i].after.exists || (s.oldKept && !entries[i].before.exists)) {
            *outcome = failedAt(ReplaceProblem::writeFailed, i, errno);
            removeStaged(staged, count);
            return count;
        }
    }
    const std::string text = commitRecordText(entries, count);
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
        SettleReport settled = settleRecord(*set, nameOf(record));
        if (settled.result == SettleResult::settled) return 0;
        *outcome = failedAt(settled.result == SettleResult::rolledBack ? ReplaceProblem::renameFailed
                                                                       : ReplaceProblem::unfinished,
                            i, error);
        outcome->earlier = settled.text;
        return count;
    }
    atomicFileCalls.flushFolder(folder.c_str()); // the renames themselves, made lasting
    atomicFileCalls.unlink(record.c_str());
    for (int32_t i = 0; i < count; i++) atomicFileCalls.unlink(staged[i].old.c_str());
    return 0;
}

// The stem of the record of a set of files: the first file's name without its extension.
std::string stemOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

TemporaryNames temporaryNames;

void resetTemporaryNames() {
    temporaryNames = {};
}

void setLockWaitHook(LockWaitHook hook) {
    lockWaitHook = hook;
}

namespace {

int32_t replaceTogether(const NewFile* files, int32_t count, ReplaceOutcome* outcome) {
    *outcome = failedAt(ReplaceProblem::none, -1, 0);
    if (count <= 0) return 0;
    if (count > filesTogetherLimit) {
        *outcome = failedAt(ReplaceProblem::writeFailed, -1, E2BIG);
        return count;
    }
    Staged staged[filesTogetherLimit];
    SettleSet set;
    set.count = count;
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
        set.names[i] = hostPathFor(files[i].path, host, sizeof host) ? nameOf(host) : "";
    }
    set.folder = staged[0].target.folder;
    set.shownFolder = shownFolderOf(files[0].path);
    set.stem = stemOf(set.names[0]);
    FolderLock lock;
    if (!lockFolder(&lock, set.folder)) {
        *outcome = failedAt(ReplaceProblem::folderBusy, -1, 0);
        return count;
    }
    const SettleReport earlier = settleFolder(&set);
    if (earlier.result == SettleResult::refused || earlier.result == SettleResult::stuck) {
        unlockFolder(&lock);
        *outcome = failedAt(earlier.result == SettleResult::refused ? ReplaceProblem::earlierRefused
                                                                    : ReplaceProblem::earlierUnfinished,
                            -1, 0);
        outcome->earlier = earlier.text;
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
            outcome->earlier = earlier.text;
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
            atomicFileCalls.flushFolder(set.folder.c_str());
        }
    } else {
        std::string recordName = ".";
        recordName += set.stem;
        recordName += recordSuffix;
        notReplaced = commitTogether(staged, count, joinPath(set.folder, recordName), &set, outcome);
    }
    unlockFolder(&lock);
    if (outcome->earlier.empty()) outcome->earlier = earlier.text;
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
        return file + " could not be put in place" + why +
               (outcome.earlier.empty() ? "" : "; " + outcome.earlier);
    case ReplaceProblem::unfinished:
        return file + " could not be put in place" + why +
               (outcome.earlier.empty()
                    ? "; the next load or save of these files finishes putting the new ones in place"
                    : "; " + outcome.earlier);
    case ReplaceProblem::earlierUnfinished:
    case ReplaceProblem::earlierRefused:
        return outcome.earlier.empty()
                   ? "an earlier save of these files was interrupted and cannot be finished" + why
                   : outcome.earlier;
    case ReplaceProblem::folderBusy:
        return folderBusyText;
    }
    return "";
}

bool settleFiles(const char* base, const char* const* extensions, int32_t extensionCount,
                 SettleReport* report) {
    SettleReport ignored;
    if (!report) report = &ignored;
    *report = {SettleResult::settled, ""};
    char host[4096];
    if (!base || !hostPathFor(base, host, sizeof host) || extensionCount > filesTogetherLimit) return true;
    SettleSet set;
    if (!canonical(folderOf(host), &set.folder)) return true; // no folder: nothing to settle
    set.shownFolder = shownFolderOf(base);
    set.stem = nameOf(host);
    set.count = extensionCount;
    for (int32_t i = 0; i < extensionCount; i++) set.names[i] = set.stem + extensions[i];
    FolderLock lock;
    if (!lockFolder(&lock, set.folder)) {
        *report = {SettleResult::busy, folderBusyText};
        return false;
    }
    *report = settleFolder(&set);
    unlockFolder(&lock);
    return report->result != SettleResult::refused && report->result != SettleResult::stuck;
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
    // What an earlier write of this file left behind (a killed render, say) goes first, unless its writer
    // is still at work: two writes of one file each keep their own temporary file.
    const std::string name = nameOf(target.path);
    if (target.path == joinPath(target.folder, name)) {
        SettleSet set;
        set.folder = target.folder;
        set.shownFolder = shownFolderOf(path);
        set.stem = stemOf(name);
        set.names[0] = name;
        set.count = 1;
        FolderLock lock;
        if (lockFolder(&lock, target.folder)) {
            settleFolder(&set);
            unlockFolder(&lock);
        }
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
    openStreamedFiles++;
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
    openStreamedFiles--;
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
    openStreamedFiles--;
}
