#include "tools/mission_tool/tool_files.h"

#include "platform/atomic_file.h"

#include <fstream>
#include <iterator>
#include <strings.h>
#include <unistd.h>

bool readWholeFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    const FilePiece piece = {bytes.data(), bytes.size()};
    const NewFile file = {path.c_str(), &piece, 1};
    return replaceFilesTogether(&file, 1) == 0;
}

int64_t firstDifference(const std::string& a, const std::string& b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; i++)
        if (a[i] != b[i]) return int64_t(i);
    return a.size() == b.size() ? -1 : int64_t(common);
}

bool hasExtension(const std::string& path, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    return path.size() > length && ::strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

Progress startProgress(std::FILE* err, const char* label) {
    return {err, err && ::isatty(::fileno(err)) == 1, label, -1};
}

void showProgress(Progress* progress, uint64_t done, uint64_t total) {
    if (!progress->shown || total == 0) return;
    int32_t percent = int32_t(done * 100 / total);
    if (percent == progress->lastPercent) return;
    progress->lastPercent = percent;
    std::fprintf(progress->err, "\r%s: %3d%%", progress->label, percent);
    std::fflush(progress->err);
}

void endProgress(Progress* progress) {
    if (!progress->shown || progress->lastPercent < 0) return;
    std::fprintf(progress->err, "\r%s: done\n", progress->label);
    progress->lastPercent = -1;
}
