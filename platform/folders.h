#pragma once
// Folders and file names in the editor's own path form ("recovery\NAME.mis"), beside the data-file
// layer: whether a file is there, and making a folder a save can write into.
#include <cstddef>
#include <string>
#include <vector>

// True when the editor path names an existing file or folder (matched like a data file, in any case).
bool pathExists(const char* path);

// Creates the folder unless it exists (in any case); true when it is there afterwards.
bool makeFolder(const char* path);

// The local date and time as "YYYYMMDD-HHMMSS", for names of files written at a moment.
void localTimeStamp(char* out, size_t capacity);

// What claiming a new file's name gave.
enum class FileClaim {
    claimed, // an empty file was made there for the caller alone
    taken,   // an entry of that name is there already (in any case)
    failed,  // nothing is there, but no file could be made
};

// Makes an empty file at the editor path only when no entry of that name is there, in one step, so
// two processes that pick the same name at the same moment cannot both have it.
FileClaim claimNewFile(const char* path);

// Removes the file at the editor path when it is a regular file of no bytes (a claim left unused).
void removeEmptyFile(const char* path);

// True when the editor path names any entry at all, in any case: a file, a folder, or a link even when
// it leads nowhere.
bool pathEntryExists(const char* path);

// The names of the entries of the folder at the editor path ("." and ".." left out), in no particular
// order; false when it cannot be read.
bool folderEntries(const char* path, std::vector<std::string>* names);

// Removes the file at the editor path only when it is a regular file (never a folder, nor what a link
// leads to); true when it was removed.
bool removeRegularFile(const char* path);

// True when Windows can store a file of this name: none of < > " | ? * and no control character, and
// not a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9), in any case, with or without an
// extension. Mission folders travel between systems, so every system keeps to it.
bool nameStorableOnWindows(const char* name);
