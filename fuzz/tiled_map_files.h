#pragma once
// The files of a Tiled map in one fuzz input: the map, then each tileset file it names, in the order
// the import reads them, separated by NUL bytes (which no TMX or JSON text holds).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string>& tiledFuzzFiles() {
    static std::vector<std::string> files;
    return files;
}

inline void splitTiledFuzzInput(const uint8_t* data, size_t size) {
    std::vector<std::string>& files = tiledFuzzFiles();
    files.assign(1, std::string());
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            files.emplace_back();
        else
            files.back().push_back(char(data[i]));
    }
}

// The opener import-tiled is given: the map first, then the next file for each tileset, each read from
// memory as from a file.
inline std::FILE* openTiledFuzzFile(const std::string& path, bool tileset, std::string* error) {
    static size_t next = 0;
    if (!tileset) next = 0;
    std::vector<std::string>& files = tiledFuzzFiles();
    // An empty file is opened as one byte already read.
    static char none = 0;
    std::FILE* file = nullptr;
    if (next < files.size()) {
        std::string& bytes = files[next++];
        file = bytes.empty() ? fmemopen(&none, 1, "r") : fmemopen(bytes.data(), bytes.size(), "r");
        if (file && bytes.empty()) std::fgetc(file);
    }
    if (!file) *error = "cannot read " + path;
    return file;
}
