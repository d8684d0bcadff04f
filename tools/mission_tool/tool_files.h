#pragma once
// Files as the tool reads and writes them: whole files read into memory, files written atomically like
// the editor's saves (platform/atomic_file), and the progress shown while long work runs.
#include <cstdint>
#include <cstdio>
#include <string>

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string* bytes);

// Replaces the file at path with bytes, atomically: a failure leaves the old file whole.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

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
