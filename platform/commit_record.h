#pragma once
// The commit record of a replacement of several files (platform/atomic_file), apart from the system
// calls that write and follow it: its text and checksum, the names a record may use, and whether what
// it names still stands as the replacement left it. The same on every system.
#include <cstddef>
#include <cstdint>
#include <string>

// What a file was at one moment, as far as telling it from another file goes.
struct FileState {
    bool exists;
    uint64_t size;
    int64_t modified;          // nanoseconds since 1970
    uint64_t device, identity; // its volume and its number there (the inode)
};

// True when both exist and are one file, unchanged: the same identity, size and modification time.
bool sameFileState(const FileState& a, const FileState& b);

// Marks of the files a replacement makes beside a target NAME: ".NAME" + mark + "PID-N".
constexpr const char* temporaryMark = ".saving-"; // the new file before its rename
constexpr const char* keptMark = ".kept-";        // the old file's second name until the commit ends
constexpr const char* absentMark = ".absent-";    // an empty file: there was no old file
constexpr const char* recordSuffix = ".commit";   // ".STEM.commit": the record itself
constexpr int32_t commitEntryLimit = 8;

// One file of a commit, its paths relative to the record's folder.
struct CommitEntry {
    std::string target;    // the file replaced
    std::string temporary; // the new file until its rename
    std::string old;       // the old file's kept name, or the absent marker when there was none
    FileState before;      // the target when the replacement began (exists false: there was none)
    FileState after;       // the new file, flushed
};

// The record's text: the entries, and a checksum of all of it at the end.
std::string commitRecordText(const CommitEntry* entries, int32_t count);

// Reads a record's text; false when it is damaged: a checksum or a form that does not hold (a crash
// while it was written, or damage since).
bool readCommitRecord(const std::string& text, CommitEntry* entries, int32_t* count);

// The name a replacement gives a file it makes beside target (a relative path) with mark and the
// writer's process id and counter: "sub/.NAME.saving-123-4" for "sub/NAME".
std::string nameBeside(const std::string& target, const char* mark, long process, uint32_t counter);

// The writer's process id when name is one nameBeside would give for target and mark (ignoring case
// when asked), -1 when it is not.
long writerOfNameBeside(const std::string& name, const std::string& target, const char* mark,
                        bool ignoringCase = false);

// The visible name a file of an interrupted replacement is set aside under, from the hidden one it had
// ("sub/.NAME.saving-123-4" -> "sub/NAME.unfinished-123-4"), with kind "unfinished" or "before".
std::string setAsideName(const std::string& hidden, const char* mark, const char* kind);

// Whether a record names only what a replacement of the files own (their paths as they resolve now)
// makes: each target one of them, at most once, and its temporary and old file made beside it. When
// not, stranger is the first name that is not.
bool recordNamesOwnFiles(const CommitEntry* entries, int32_t count, const std::string* own, int32_t ownCount,
                         std::string* stranger);

// Whether target is as the replacement left it: as it was before, while its new file still waits under
// the temporary name, or the new file once that is gone. An undo under way gives the temporary back
// as a second name of the new target, which also counts.
bool targetAsLeft(const CommitEntry& entry, const FileState& targetNow, const FileState& temporaryNow);

// The CRC-32 of bytes (the one of zip and PNG).
uint32_t checksum32(const void* bytes, size_t size);
