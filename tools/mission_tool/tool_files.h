#pragma once
// Files as the tool reads and writes them: whole files read into memory, files written atomically like
// the editor's saves (platform/atomic_file), and the progress shown while long work runs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// True when path names a regular file (a link to one included).
bool fileExists(const std::string& path);

// Reads a whole plain file; false when it cannot be read, with why (when given) naming the file and the
// reason ("x.png is not a plain file": a pipe or a device is refused at once, never waited on).
bool readWholeFile(const std::string& path, std::string* bytes, std::string* why = nullptr);

// Reads a whole plain file of at most limit bytes; a larger one is refused before it is read (tooLarge
// set), and one that grows past limit while it is read, once limit + 1 bytes are in.
bool readWholeFileUpTo(const std::string& path, uint64_t limit, std::string* bytes, bool* tooLarge,
                       std::string* why = nullptr);

// Replaces the file at path with bytes, atomically: a failure leaves the old file whole. When err is
// given, a failure is said there ("qarn-mission: cannot write PATH: why").
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::FILE* err = nullptr);

struct NewFile;
struct ReplaceOutcome;
// Whether a replacement of files together replaced them all (notReplaced 0); when not, says why on err
// and whether any file was replaced ("none was replaced" only when that is so). what names the files in
// the message ("the files of missions/X").
bool replacementDone(int32_t notReplaced, const ReplaceOutcome& outcome, const std::string& what,
                     std::FILE* err);

// Replaces files together, all or none, as a save does; a failure is said on err with its reason and
// whether any file was replaced ("none was replaced" only when that is so). what names the files in
// the message ("the files of missions/X"). False on failure.
bool replaceFilesOfCommand(const NewFile* files, int32_t count, const std::string& what, std::FILE* err);

// Whether the outputs of a command may be written: none of them is one of its inputs (the same file
// by device and inode, or the same path, matched as the editor's readers match names, in any case),
// and each could be replaced (not read-only, not a link to outside its folder, its folder there).
// False, with the reason on err ending in "nothing was written", when one may not. Every command that
// writes files asks this first.
bool outputsMayBeWritten(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                         std::FILE* err);

// Makes the folder an output goes into, with the folders above it, when it is not there yet ("tiled/"
// of "tiled/DEMO.tmx"). False, with the reason on err ending in "nothing was written", when it cannot.
bool makeOutputFolder(const std::string& output, std::FILE* err);

// The offset of the first byte in which a and b differ; -1 when they are equal.
int64_t firstDifference(const std::string& a, const std::string& b);

// True when path ends with extension, compared ignoring case (".map").
bool hasExtension(const std::string& path, const char* extension);

// Progress of long work, shown on err only when err is a terminal: "label: 42%", redrawn in place.
struct Progress {
    std::FILE* err;
    bool shown;
    const char* label;
    int32_t lastPercent;
};
Progress startProgress(std::FILE* err, const char* label);
void showProgress(Progress* progress, uint64_t done, uint64_t total);
void endProgress(Progress* progress);
