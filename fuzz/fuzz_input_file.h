#pragma once
// The readers take a path, so each fuzz input is written to a file of this process's own first.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const char* fuzzInputPath(const char* extension) {
    static std::string path;
    if (path.empty()) path = "/tmp/qarn-fuzz-" + std::to_string(::getpid()) + extension;
    return path.c_str();
}

inline bool writeFuzzInput(const char* path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool whole = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}

// Where each picture a reader took is drawn: inside, across every edge and corner, and far outside.
inline const int32_t fuzzDrawPositions[][2] = {{0, 0},
                                               {160, 100},
                                               {-7, -7},
                                               {318, 198},
                                               {319, 0},
                                               {0, 199},
                                               {-70000, 5},
                                               {5, -70000},
                                               {INT32_MIN, INT32_MIN},
                                               {INT32_MAX, INT32_MAX}};
