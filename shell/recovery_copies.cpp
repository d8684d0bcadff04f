/*
 * Lists, orders and prunes one mission's recovery copies. recoveryFileName gives the prefix, and
 * copiesOf reads the folder and keeps only the entries that parseCopyName accepts for that prefix.
 * It sorts them newest first and folds each copy's up to three files into one entry.
 * recoveryCopiesOf turns that list into paths, and pruneRecoveryCopies walks it to delete the
 * oldest.
 */
#include "shell/recovery_copies.h"

#include "platform/folders.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* recoveryFolder = "recovery";
const char* const copyExtensions[] = {".map", ".inf", ".mis"};

// Where a copy stands among the mission's copies: the time in its name, then its number (1 without one).
struct CopyName {
    std::string base; // the name without extension
    // The 15 characters YYYYMMDD-HHMMSS are of fixed width and all digits, so comparing them as
    // strings orders copies by time.
    std::string stamp;
    uint32_t number;
};

bool digits(const std::string& text, size_t from, size_t count) {
    // A range past the end is false, so callers may test digits before they test the length.
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; i++)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A file name of the mission's copies: PREFIX-YYYYMMDD-HHMMSS[-N].ext, N from 2 without leading zeros,
// ext one of the copy's three.
bool parseCopyName(const std::string& entry, const std::string& prefix, CopyName* copy) {
    size_t dot = entry.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = entry.substr(dot);
    if (std::none_of(std::begin(copyExtensions), std::end(copyExtensions),
                     [&](const char* e) { return extension == e; }))
        return false;
    const std::string base = entry.substr(0, dot);
    const size_t at = prefix.size() + 1;
    // With prefix "DEMO", at is 5, and "DEMO-20261215-101500" is exactly at + 15 characters long.
    // The size test comes before base[at + 8] is read.
    if (base.compare(0, at, prefix + "-") != 0 || !digits(base, at, 8) || base.size() < at + 15 ||
        base[at + 8] != '-' || !digits(base, at + 9, 6))
        return false;
    uint32_t number = 1;
    const size_t after = at + 15;
    if (base.size() > after) {
        const size_t count = base.size() - after - 1;
        // For "DEMO-20261215-101500-12", after is 20 and count is 2. Count is tested before
        // base[after + 1] is read. At most four digits keep stoul in range, and "-0…" and "-1" are
        // refused, so each copy has one spelling.
        if (base[after] != '-' || count == 0 || count > 4 || base[after + 1] == '0' ||
            !digits(base, after + 1, count))
            return false;
        number = uint32_t(std::stoul(base.substr(after + 1)));
        if (number < 2) return false;
    }
    *copy = {base, base.substr(at, 15), number};
    return true;
}

// The mission's copies, newest first, each once.
std::vector<CopyName> copiesOf(const char* missionName) {
    std::vector<std::string> entries;
    std::vector<CopyName> copies;
    if (!folderEntries(recoveryFolder, &entries)) return copies;
    const std::string prefix = recoveryFileName(missionName);
    for (const std::string& entry : entries) {
        CopyName copy;
        if (parseCopyName(entry, prefix, &copy)) copies.push_back(copy);
    }
    // Sorts by time descending, then by number descending, then by base, so the files of one copy
    // lie together for unique.
    std::sort(copies.begin(), copies.end(), [](const CopyName& a, const CopyName& b) {
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (a.number != b.number) return a.number > b.number;
        return a.base < b.base;
    });
    // A copy's .map, .inf and .mis each listed it, and only one entry stays.
    copies.erase(std::unique(copies.begin(), copies.end(),
                             [](const CopyName& a, const CopyName& b) { return a.base == b.base; }),
                 copies.end());
    return copies;
}

std::string copyPath(const std::string& base) {
    return std::string(recoveryFolder) + "\\" + base;
}

} // namespace

std::string recoveryFileName(const char* missionName) {
    // Null or empty gives "UNNAMED", and "A.B" becomes "A_B". A prefix therefore holds no dot, so
    // an entry's last dot starts its extension.
    std::string safe = missionName && missionName[0] ? missionName : "UNNAMED";
    for (char& c : safe)
        if (std::strchr("/\\:*?\"<>|.", c)) c = '_';
    return safe;
}

std::vector<std::string> recoveryCopiesOf(const char* missionName) {
    std::vector<std::string> paths;
    for (const CopyName& copy : copiesOf(missionName)) paths.push_back(copyPath(copy.base));
    return paths;
}

int32_t pruneRecoveryCopies(const char* missionName, const std::string& kept) {
    // Copies are walked newest first. Kept is skipped and the next nine others stay, so from 12
    // copies that include kept, 2 go. When kept names no listed copy, only nine stay.
    int32_t removed = 0, left = recoveryCopiesKept - 1; // the copy kept is one of them
    for (const CopyName& copy : copiesOf(missionName)) {
        const std::string path = copyPath(copy.base);
        // Kept is recognised only in the backslash form that copyPath makes.
        if (path == kept) continue;
        if (left > 0) {
            left--;
            continue;
        }
        // All three names are tried for each copy, whether or not it has an .inf. Removed counts
        // copies, not files.
        for (const char* extension : copyExtensions) removeRegularFile((path + extension).c_str());
        removed++;
    }
    return removed;
}
