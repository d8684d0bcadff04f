#pragma once
// Replacing files safely: each new file is written to a temporary file beside the old one, flushed to
// the disk, and only then renamed over it, so a full disk, an unwritable folder or a crash during a
// save leaves the old file whole. Paths are the editor's own ("missions\DEMO.map"); a file that exists
// under another case ("missions/demo.map") is the one replaced.
#include <cstddef>
#include <cstdint>

// The system calls a replacement makes, one stand-in each, so that tests can make any of them fail.
// Each returns what the system call returns (-1 with errno set on failure).
struct AtomicFileCalls {
    int (*create)(const char* path); // a new file for writing, never an existing one
    long (*write)(int file, const void* bytes, size_t count);
    int (*flush)(int file); // the file's contents to the disk
    int (*close)(int file);
    int (*rename)(const char* from, const char* to);
    int (*flushFolder)(const char* folder); // the folder's entries to the disk, after the renames
};

extern AtomicFileCalls atomicFileCalls;

// Puts the real system calls back.
void resetAtomicFileCalls();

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

// Replaces the files as one piece of work: all of them are written and flushed to temporary files
// first, and only when every one succeeded are they renamed over the old files. A failure before the
// renames replaces none of them and removes every temporary file. Gives the number of files not
// replaced: 0 when all were, count when a write failed (or a folder is missing).
int32_t replaceFilesTogether(const NewFile* files, int32_t count);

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
// missing folder, a folder of that name) or no temporary file can be made.
bool beginStreamedFile(StreamedFile* file, const char* path);
// Appends bytes; false (and the file is marked failed) when they could not all be written.
bool writeStreamedFile(StreamedFile* file, const void* bytes, size_t size);
// Flushes, closes and renames the file over its target; false when anything failed, and then the
// temporary file is removed and the old file stays.
bool commitStreamedFile(StreamedFile* file);
// Removes the temporary file; the old file stays. Does nothing for a file not begun or finished.
void abandonStreamedFile(StreamedFile* file);
