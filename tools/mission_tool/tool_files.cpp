#include "tools/mission_tool/tool_files.h"

#include "platform/atomic_file.h"
#include "platform/resource_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

bool readWholeFile(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool readWholeFileUpTo(const std::string& path, uint64_t limit, std::string* bytes, bool* tooLarge) {
    *tooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The size first, so a huge file costs nothing; then at most limit + 1 bytes, for what grows meanwhile.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && uint64_t(size) > limit) {
        *tooLarge = true;
        return false;
    }
    bytes->assign(size > 0 ? size_t(size) : 0, '\0');
    in.read(bytes->data(), std::streamsize(bytes->size()));
    bytes->resize(size_t(in.gcount()));
    if (in.bad()) return false;
    char extra;
    if (in.get(extra)) {
        *tooLarge = true;
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::FILE* err) {
    const FilePiece piece = {bytes.data(), bytes.size()};
    const NewFile file = {path.c_str(), &piece, 1};
    ReplaceOutcome outcome;
    if (replaceFilesTogether(&file, 1, &outcome) == 0) return true;
    if (err) std::fprintf(err, "qarn-mission: %s\n", replaceProblemText(outcome).c_str());
    return false;
}

bool replaceFilesOfCommand(const NewFile* files, int32_t count, const std::string& what, std::FILE* err) {
    ReplaceOutcome outcome;
    if (replaceFilesTogether(files, count, &outcome) == 0) return true;
    if (outcome.problem == ReplaceProblem::unfinished)
        std::fprintf(err, "qarn-mission: %s were not all put in place: %s\n", what.c_str(),
                     replaceProblemText(outcome).c_str());
    else
        std::fprintf(err, "qarn-mission: cannot write %s: %s; none was replaced\n", what.c_str(),
                     replaceProblemText(outcome).c_str());
    return false;
}

namespace {

// The host path a tool path names, found as the editor's readers find it (in any case).
std::string hostPath(const std::string& path) {
    char host[4096];
    return hostPathFor(path.c_str(), host, sizeof host) ? std::string(host) : path;
}

bool sameFile(const std::string& a, const std::string& b) {
    const std::string hostA = hostPath(a), hostB = hostPath(b);
    struct stat infoA, infoB;
    if (::stat(hostA.c_str(), &infoA) == 0 && ::stat(hostB.c_str(), &infoB) == 0)
        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    std::error_code error;
    const std::filesystem::path pathA = std::filesystem::absolute(hostA, error).lexically_normal();
    const std::filesystem::path pathB = std::filesystem::absolute(hostB, error).lexically_normal();
    return pathA == pathB;
}

} // namespace

bool outputsMayBeWritten(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                         std::FILE* err) {
    for (const std::string& output : outputs) {
        for (const std::string& input : inputs) {
            if (input.empty() || !sameFile(output, input)) continue;
            if (output == input)
                std::fprintf(err,
                             "qarn-mission: %s is an input of this command and cannot be its output; nothing "
                             "was written\n",
                             output.c_str());
            else
                std::fprintf(err, "qarn-mission: the output %s is the input %s; nothing was written\n",
                             output.c_str(), input.c_str());
            return false;
        }
        const ReplaceProblem problem = replaceableFile(output.c_str());
        if (problem != ReplaceProblem::none) {
            ReplaceOutcome outcome = {problem, 0, 0, output, ""};
            std::fprintf(err, "qarn-mission: %s; nothing was written\n", replaceProblemText(outcome).c_str());
            return false;
        }
    }
    return true;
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

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
