/*
 * Reads whole plain files into memory under a byte limit, writes files through the platform's
 * atomic replacement and turns its outcomes into messages on err, and checks, before a command
 * writes, that no output is one of its inputs and that each output can be replaced. readWholeFile
 * is readWholeFileUpTo with a limit no file reaches. writeFileAtomically and replaceFilesOfCommand
 * both go through replaceFilesTogether, the latter reporting through replacementDone. A Progress
 * record filled by startProgress is redrawn by showProgress only when the percentage changes, and
 * endProgress closes it with "done".
 */
#include "tools/mission_tool/tool_files.h"

#include "platform/atomic_file.h"
#include "platform/resource_file.h"
#include "tools/mission_tool/complaint.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "x.png is not a plain file", "cannot read x.png: missing", "cannot read x.png: Permission denied".
std::string readProblemText(const std::string& path, const std::string& reason) {
    if (reason == "not a plain file") return path + " is " + reason;
    // The prefix "cannot be opened: " is 18 characters, so "cannot be opened: missing" becomes
    // "cannot read x.png: missing".
    if (reason.rfind("cannot be opened: ", 0) == 0) return "cannot read " + path + ": " + reason.substr(18);
    return "cannot read " + path + ": " + reason;
}

} // namespace

bool readWholeFileUpTo(const std::string& path, uint64_t limit, std::string* bytes, bool* tooLarge,
                       std::string* why) {
    *tooLarge = false;
    std::string reason;
    const int file = openPlainFile(path.c_str(), &reason);
    if (file < 0) {
        if (why) *why = readProblemText(path, reason);
        return false;
    }
    // The size first, so a huge file costs nothing; then at most limit + 1 bytes, for what grows meanwhile.
    struct stat info;
    // A failed fstat, or a size of zero, counts as size 0: the read still runs, starting from a
    // 4096-byte buffer, so a file whose size is not known is read all the same.
    const uint64_t size = ::fstat(file, &info) == 0 && info.st_size > 0 ? uint64_t(info.st_size) : 0;
    bool read = size <= limit;
    *tooLarge = !read;
    bytes->clear();
    // One byte more than the size lets the end of the file show as a read of 0 without a resize: a
    // 5000-byte file gets a 5001-byte buffer. The cap of limit + 1 is what lets growth past limit
    // be caught below.
    if (read) bytes->resize(size_t(std::min<uint64_t>(std::max<uint64_t>(size + 1, 4096), limit + 1)));
    size_t done = 0;
    while (read) {
        // The buffer is full. If it already holds limit + 1 bytes, the file has grown past limit.
        // Otherwise it doubles, capped at limit + 1: with limit 10000 it goes 4096, 8192, 10001.
        if (done == bytes->size()) {
            if (bytes->size() > limit) {
                *tooLarge = true;
                read = false;
                break;
            }
            bytes->resize(std::min<uint64_t>(uint64_t(bytes->size()) * 2, limit + 1));
        }
        const ssize_t got = ::read(file, bytes->data() + done, bytes->size() - done);
        // A read cut short by a signal is tried again and is not an error.
        if (got < 0 && errno == EINTR) continue;
        // tooLarge stays false here, so the message set on this line is kept and not replaced by
        // the size message below.
        if (got < 0) {
            if (why) *why = "cannot read " + path + ": " + std::strerror(errno);
            read = false;
        } else if (got == 0) {
            break;
        } else {
            done += size_t(got);
        }
    }
    ::close(file);
    if (!read) {
        if (*tooLarge && why) *why = path + " is larger than " + std::to_string(limit) + " bytes";
        bytes->clear();
        return false;
    }
    // Trims the buffer to the bytes actually read, dropping the spare byte and any unused doubled
    // space.
    bytes->resize(done);
    return true;
}

bool readWholeFile(const std::string& path, std::string* bytes, std::string* why) {
    bool tooLarge;
    // The limit is one below the largest value, so limit + 1 above cannot wrap to zero.
    return readWholeFileUpTo(path, std::numeric_limits<uint64_t>::max() - 1, bytes, &tooLarge, why);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::FILE* err) {
    // One piece holding all the bytes, for one file.
    const FilePiece piece = {bytes.data(), bytes.size()};
    const NewFile file = {path.c_str(), &piece, 1};
    ReplaceOutcome outcome;
    if (replaceFilesTogether(&file, 1, &outcome) == 0) return true;
    if (err) complain(err, "%s", replaceProblemText(outcome).c_str());
    return false;
}

bool replacementDone(int32_t notReplaced, const ReplaceOutcome& outcome, const std::string& what,
                     std::FILE* err) {
    // A nonzero notReplaced is the count of files left unreplaced. An unfinished outcome means
    // some files were replaced and some were not, which is why only the other message says that
    // none was.
    if (notReplaced == 0) return true;
    if (outcome.problem == ReplaceProblem::unfinished)
        complain(err, "%s were not all put in place: %s", what.c_str(), replaceProblemText(outcome).c_str());
    else
        complain(err, "cannot write %s: %s; none was replaced", what.c_str(),
                 replaceProblemText(outcome).c_str());
    return false;
}

bool replaceFilesOfCommand(const NewFile* files, int32_t count, const std::string& what, std::FILE* err) {
    ReplaceOutcome outcome;
    const int32_t notReplaced = replaceFilesTogether(files, count, &outcome);
    return replacementDone(notReplaced, outcome, what, err);
}

namespace {

// The host path a tool path names, found as the editor's readers find it (in any case).
std::string hostPath(const std::string& path) {
    char host[4096];
    // When hostPathFor cannot resolve the name, the tool path is used as it stands.
    return hostPathFor(path.c_str(), host, sizeof host) ? std::string(host) : path;
}

bool sameFile(const std::string& a, const std::string& b) {
    const std::string hostA = hostPath(a), hostB = hostPath(b);
    struct stat infoA, infoB;
    // When both files exist, device and inode decide, which catches links and names spelled in
    // another case. Otherwise, as for an output not written yet, the absolute, lexically
    // normalized paths are compared.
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
            // Empty input names are skipped.
            if (input.empty() || !sameFile(output, input)) continue;
            // The same spelling gets the shorter message; a different name for the same file names
            // both.
            if (output == input)
                complain(err, "%s is an input of this command and cannot be its output; nothing was written",
                         output.c_str());
            else
                complain(err, "the output %s is the input %s; nothing was written", output.c_str(),
                         input.c_str());
            return false;
        }
        // Asked only once this output has passed every input.
        const ReplaceProblem problem = replaceableFile(output.c_str());
        if (problem != ReplaceProblem::none) {
            // The outcome is built just to carry the problem and the output path to
            // replaceProblemText, so it is worded as a real replacement would word it.
            ReplaceOutcome outcome = {problem, 0, 0, output, ""};
            complain(err, "%s; nothing was written", replaceProblemText(outcome).c_str());
            return false;
        }
    }
    return true;
}

bool makeOutputFolder(const std::string& output, std::FILE* err) {
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    std::error_code error;
    // A bare file name has no parent folder, and an existing folder needs nothing.
    if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
    // create_directories also returns false when it made nothing, so whether the folder is there
    // is asked again.
    if (std::filesystem::create_directories(folder, error) || std::filesystem::is_directory(folder))
        return true;
    complain(err, "cannot make the folder %s: %s; nothing was written", folder.c_str(),
             error.message().c_str());
    return false;
}

int64_t firstDifference(const std::string& a, const std::string& b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; i++)
        if (a[i] != b[i]) return int64_t(i);
    // "abc" and "abd" give 2. "ab" and "abc" also give 2, the length of the shorter one. Equal
    // strings give -1.
    return a.size() == b.size() ? -1 : int64_t(common);
}

bool hasExtension(const std::string& path, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    // The path must be longer than the extension, so ".map" alone does not match. "DEMO.MAP" does.
    return path.size() > length && ::strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

Progress startProgress(std::FILE* err, const char* label) {
    // Shown only when err is given and is a terminal. A lastPercent of -1 means nothing has been
    // drawn yet.
    return {err, err && ::isatty(::fileno(err)) == 1, label, -1};
}

void showProgress(Progress* progress, uint64_t done, uint64_t total) {
    if (!progress->shown || total == 0) return;
    // done 3 of total 7 gives 42. A total of 0 returns earlier, so there is no division by zero.
    int32_t percent = int32_t(done * 100 / total);
    if (percent == progress->lastPercent) return;
    progress->lastPercent = percent;
    std::fprintf(progress->err, "\r%s: %3d%%", progress->label, percent);
    std::fflush(progress->err);
}

void endProgress(Progress* progress) {
    // Nothing was drawn, so no "done" line is written. Resetting lastPercent to -1 makes a second
    // call print nothing.
    if (!progress->shown || progress->lastPercent < 0) return;
    std::fprintf(progress->err, "\r%s: done\n", progress->label);
    progress->lastPercent = -1;
}

bool fileExists(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a regular file counts and a folder does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
