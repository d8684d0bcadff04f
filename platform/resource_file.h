#pragma once
// Read-only access to data files, by the editor's own path names ("data\qarn.pal").
#include <cstddef>
#include <cstdint>
#include <string>

using VirtualFile = int32_t; // a file descriptor, -1 for failure

// Opens a host path for reading when it names a plain file (a link to one included), without ever
// waiting on a pipe or a device; -1 otherwise, with why (when given) "missing", "not a plain file" or the
// system's reason. Every reader of the editor and its tools opens files through here.
int openPlainFile(const char* hostPath, std::string* why = nullptr);

// Opens a plain file for reading by its editor path; -1 when it cannot be opened.
VirtualFile openVirtualFile(const char* path);
// Reads up to count bytes; gives the number read, -1 on an error before any byte.
int32_t readVirtualFile(VirtualFile file, void* buffer, uint32_t count);
// Moves the position (origin 0 start, 1 current, 2 end); gives the new position or -1.
int32_t seekVirtualFile(VirtualFile file, int32_t offset, int32_t origin);
void closeVirtualFile(VirtualFile file);

enum class WholeFileRead : int32_t {
    notOpened, // the file cannot be opened: callers keep what they had
    failed,    // opened, but no memory or a short read: nothing is returned
    read,
};

// Why a data file could not be taken, for standard error: the file as found on the host ("data/tech.spr")
// and the reason ("missing", "empty", "too short: ...").
struct DataFileProblem {
    std::string path;
    std::string reason;
};
// The problem as one line: "PATH: REASON".
std::string describeProblem(const DataFileProblem& problem);
// Fills problem (when given) with the path as found and the reason.
void noteProblem(DataFileProblem* problem, const char* path, const std::string& reason);

// Reads a whole data file with one read into a block from std::malloc of blockBytes(size) bytes (the
// file's size when blockBytes is null; never less than size + 1, so an empty file still gets a block).
// On success *block (the caller's to std::free) and *size are set; otherwise problem (when given) says
// why.
WholeFileRead readWholeVirtualFile(const char* path, size_t (*blockBytes)(uint32_t size), uint8_t** block,
                                   uint32_t* size, DataFileProblem* problem = nullptr);
// Why openVirtualFile (path) failed: "missing", "not a plain file", or the system's reason.
std::string whyNotOpened(const char* path);

// Turns an editor path into a host path: backslashes become '/', and each component that does not
// exist as written is matched case-insensitively against its directory. Components that match
// nothing are kept as written, so a path for a new file comes out usable for creating it.
// Returns false when the result does not fit in capacity bytes (or path is null).
bool hostPathFor(const char* path, char* out, size_t capacity);
