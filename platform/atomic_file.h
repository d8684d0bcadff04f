#pragma once
// Replacing files safely: each new file is written to a temporary file beside the old one, flushed to
// the disk, and only then renamed over it, so a full disk, an unwritable folder or a crash during a
// save leaves the old file whole. Several files replaced together (a mission's) are one piece of work:
// before the first rename a small commit record beside them names every temporary, and the old files
// stay reachable through a second name each until the last rename is done, so that after a crash or a
// failure at any point the files are either all old or all new. Paths are the editor's own
// ("missions\DEMO.map"); a file that exists under another case ("missions/demo.map") is the one
// replaced, and a link is written through only when the file it leads to lies in the link's folder.
// The record and its rules are platform/commit_record's; what lies here calls the system.
#include "platform/commit_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The system calls a replacement makes, one stand-in each, so that tests can make any of them fail.
// Each returns what the system call returns (-1 with errno set on failure).
struct AtomicFileCalls {
    int (*create)(const char* path); // a new file for writing, never an existing one
    long (*write)(int file, const void* bytes, size_t count);
    int (*flush)(int file); // the file's contents to the disk
    int (*close)(int file);
    int (*rename)(const char* from, const char* to);
    int (*flushFolder)(const char* folder);              // the folder's entries to the disk
    int (*link)(const char* existing, const char* name); // a second name for an existing file
    int (*unlink)(const char* path);
    int (*status)(const char* path, FileState* state); // the entry itself, not what a link leads to
    // Takes the folder's save lock without waiting: a handle, or -1 with errno EWOULDBLOCK while
    // another holds it (any other errno: no lock can be had there).
    int (*lockFolder)(const char* folder);
    void (*unlockFolder)(int handle);
    bool (*processExists)(long process); // true also when it cannot be told
};

extern AtomicFileCalls atomicFileCalls;

// Puts the real system calls back.
void resetAtomicFileCalls();

// The number in the next temporary name (".NAME.saving-PID-N", ".NAME.kept-PID-N"), counting up for the
// run so that one process's names do not meet; a name that exists already is passed over.
struct TemporaryNames {
    uint32_t counter = 0;
};

extern TemporaryNames temporaryNames;

// Start-up value: counting from 0.
void resetTemporaryNames();

// A piece of a new file's contents.
struct FilePiece {
    const void* bytes;
    size_t size;
};

// One file of a replacement: its editor path and its new contents, the pieces one after another.
struct NewFile {
    const char* path;
    const FilePiece* pieces;
    int32_t pieceCount;
};

// Why files were not replaced.
enum class ReplaceProblem : int32_t {
    none,
    noPlace,           // no folder there, or something other than a file in the file's place
    linkOutside,       // the file is a link to a file outside its folder: it is not written through
    readOnly,          // the file's permissions let nobody, or not this user, write it
    writeFailed,       // a temporary file or the commit record could not be made, written or flushed
    renameFailed,      // a rename failed; the files already replaced were put back
    unfinished,        // a rename failed and the old files could not be put back: the commit record
                       // stays, and the next load or save of these files puts the new ones in place
    earlierUnfinished, // an earlier replacement of these files is still unfinished and cannot be finished
    earlierRefused,    // the commit record beside them is not of their replacement's making: it is left alone
    folderBusy,        // another program held the folder's save lock for the whole wait, or the wait was
                       // given up
};

struct ReplaceOutcome {
    ReplaceProblem problem;
    int32_t file;        // the file concerned (an index into the files), -1 for none
    int error;           // errno of the call that failed, 0 for none
    std::string path;    // the file concerned as the caller named it, with "/" for "\"; "" for none
    std::string earlier; // what became of an earlier interrupted replacement of the files, "" for nothing
};

// Replaces the files as one piece of work: first any earlier replacement of them that a crash left
// unfinished is settled as settleFiles does and their leftover temporary files removed; then every new file
// is written and flushed to a temporary file, and only when all of them are on the disk are they renamed over
// the old files. Gives the number of files not replaced: 0 when all were, count when none was (a refused
// file, a failed write or rename); outcome, when given, says why and which file.
int32_t replaceFilesTogether(const NewFile* files, int32_t count, ReplaceOutcome* outcome = nullptr);

// The reason in words, naming the file ("missions/DEMO.inf is read-only"); "" when there was none.
std::string replaceProblemText(const ReplaceOutcome& outcome);

// What became of a replacement that a crash or a failure left unfinished.
enum class SettleResult : int32_t {
    settled,    // there was none, or it is finished: the new files are in place
    rolledBack, // its record was damaged or could not be finished: the old files are back in place, and
                // the new ones set aside under visible names
    setAside,   // a file changed since it began (restored from a backup, say): nothing more is renamed
                // over the files, and the unfinished save's files are set aside under visible names
    refused,    // its record names files that are not the set's own: nothing was renamed or removed
    stuck,      // it can be neither finished nor undone: the record stays, the files may be a mix
    busy,       // another program held the folder's save lock for the whole wait
};

struct SettleReport {
    SettleResult result;
    std::string text; // in words, naming the record, where set-aside files went and what to do; "" when
                      // nothing was found
};

// What a load does before it reads the files of the set base + each extension ("missions\DEMO",
// ".map", ...): finishes a replacement of them that a crash or a failure left unfinished, so it sees
// the whole new set (or undoes or sets it aside, as report says), and removes their leftover
// temporary files whose writer is gone. True when the files stand whole now; false when a record was
// refused or is stuck, or the folder stayed busy.
bool settleFiles(const char* base, const char* const* extensions, int32_t extensionCount,
                 SettleReport* report = nullptr);

// How long a load or a save waits for another program's save in the same folder before it gives up.
constexpr int32_t folderLockWaitMs = 3000;

// Called between tries while another program holds a folder's save lock: takes what the window sent
// meanwhile, waits a few milliseconds, and says whether to give up at once (the user quits). Without
// one, a wait only sleeps.
using LockWaitHook = bool (*)();
void setLockWaitHook(LockWaitHook hook);

// Whether a file at the editor path could be replaced: not a link to outside its folder, not
// read-only, a folder there. ReplaceProblem::none when it could (also when it does not exist yet).
ReplaceProblem replaceableFile(const char* path);

// A new file too large to hold in memory, written piece by piece to a temporary file beside its
// target and renamed over it at the end, like one file of replaceFilesTogether: until the commit the
// old file stays whole, and an abandoned or failed file leaves nothing behind.
struct StreamedFile {
    int handle;           // -1 when not begun (or already finished)
    bool failed;          // a write failed: the commit refuses
    char target[4096];    // the host path replaced at the commit
    char temporary[4200]; // the temporary file beside it
};

// Begins a new file for the editor path; false when there is nothing a file can replace there (a
// missing folder, a folder of that name, a link to outside its folder, a read-only file) or no
// temporary file can be made.
bool beginStreamedFile(StreamedFile* file, const char* path);
// Appends bytes; false (and the file is marked failed) when they could not all be written.
bool writeStreamedFile(StreamedFile* file, const void* bytes, size_t size);
// Flushes, closes and renames the file over its target; false when anything failed, and then the
// temporary file is removed and the old file stays.
bool commitStreamedFile(StreamedFile* file);
// Removes the temporary file; the old file stays. Does nothing for a file not begun or finished.
void abandonStreamedFile(StreamedFile* file);
