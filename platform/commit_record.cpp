/*
 * Builds and reads the commit record's text: a header line, the entry count, five NUL-ended fields
 * per entry (target, temporary, old, before, after), then a "crc " line with the CRC-32 of
 * everything before it. The rest is the string work a replacement relies on: hidden names made
 * beside a target and the writer read back from them, visible set-aside names, whether a record
 * names only a set's own files, and whether a target still stands as a replacement left it.
 */
#include "platform/commit_record.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* recordHeader = "qarn-commit 2\n";
constexpr const char* checksumLabel = "crc ";
constexpr size_t checksumLine = 4 + 8 + 1; // "crc " + 8 hex digits + "\n"

// Four decimal numbers one space apart, or "-" for no file; modified is signed, so a time before
// 1970 carries a '-' that readState accepts in that place only.
std::string stateText(const FileState& state) {
    if (!state.exists) return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%llu %lld %llu %llu", static_cast<unsigned long long>(state.size),
                  static_cast<long long>(state.modified), static_cast<unsigned long long>(state.device),
                  static_cast<unsigned long long>(state.identity));
    return text;
}

// Digits only, at most 20 of them, into value.
bool readNumber(const std::string& text, size_t* at, uint64_t* value) {
    // Stops at the first non-digit or after 20 digits, leaving *at there; false when no digit was
    // read. "12 3" from 0 gives 12 with *at at 2.
    size_t start = *at;
    uint64_t result = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - start < 20) {
        result = result * 10 + uint64_t(text[*at] - '0');
        (*at)++;
    }
    *value = result;
    return *at > start;
}

bool readState(const std::string& text, FileState* state) {
    *state = {};
    if (text == "-") return true;
    uint64_t numbers[4];
    size_t at = 0;
    // Each number after the first must follow exactly one space, and the text must end right after
    // the fourth, so a doubled or trailing space is refused.
    for (int32_t i = 0; i < 4; i++) {
        if (i > 0 && (at >= text.size() || text[at++] != ' ')) return false;
        bool negative = i == 1 && at < text.size() && text[at] == '-';
        if (negative) at++;
        if (!readNumber(text, &at, &numbers[i])) return false;
        // The negative time goes through unsigned wraparound: "-5" reads 5, becomes 2^64 - 5, and
        // casts back to -5.
        if (negative) numbers[i] = uint64_t(0) - numbers[i];
    }
    if (at != text.size()) return false;
    *state = {true, numbers[0], int64_t(numbers[1]), numbers[2], numbers[3]};
    return true;
}

// Keeps the trailing slash so a name can be appended: "sub/NAME" gives "sub/", a bare "NAME" gives
// "".
std::string folderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string namePart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool equalNames(const std::string& a, const std::string& b, bool ignoringCase) {
    if (a.size() != b.size()) return false;
    if (!ignoringCase) return a == b;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool sameFileState(const FileState& a, const FileState& b) {
    return a.exists && b.exists && a.identity == b.identity && a.device == b.device && a.size == b.size &&
           a.modified == b.modified;
}

uint32_t checksum32(const void* bytes, size_t size) {
    const uint8_t* byte = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++) {
        crc ^= byte[i];
        // Bit by bit without a table: 0u - (crc & 1u) is all ones only when the low bit is set, so
        // the polynomial is XORed in only then.
        for (int32_t bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string commitRecordText(const CommitEntry* entries, int32_t count) {
    std::string text = recordHeader;
    text += std::to_string(count);
    text += '\n';
    for (int32_t i = 0; i < count; i++) {
        const CommitEntry& e = entries[i];
        // Fields end in NUL rather than a space or newline, so paths may hold those; the checksum
        // covers the header, the count and every field.
        for (const std::string& field :
             {e.target, e.temporary, e.old, stateText(e.before), stateText(e.after)}) {
            text += field;
            text.push_back('\0');
        }
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x\n", checksum32(text.data(), text.size()));
    return text + checksumLabel + sum;
}

bool readCommitRecord(const std::string& text, CommitEntry* entries, int32_t* count) {
    *count = 0;
    const size_t headerLength = std::strlen(recordHeader);
    if (text.size() < headerLength + checksumLine || text.compare(0, headerLength, recordHeader) != 0)
        return false;
    // The checksum is checked before any field is parsed, so a record cut short or altered
    // anywhere is refused whole.
    const size_t body = text.size() - checksumLine;
    char sum[16];
    std::snprintf(sum, sizeof sum, "%s%08x\n", checksumLabel, checksum32(text.data(), body));
    if (text.compare(body, checksumLine, sum) != 0) return false;
    size_t at = headerLength;
    uint64_t number = 0;
    // The count must end in a newline and lie in 1..commitEntryLimit, so entries, sized for the
    // limit, cannot be overrun.
    if (!readNumber(text, &at, &number) || at >= body || text[at] != '\n' || number < 1 ||
        number > uint64_t(commitEntryLimit))
        return false;
    at++;
    for (int32_t i = 0; i < int32_t(number); i++) {
        std::string fields[5];
        for (std::string& field : fields) {
            size_t end = text.find('\0', at);
            if (end == std::string::npos || end >= body) return false;
            field = text.substr(at, end - at);
            at = end + 1;
        }
        CommitEntry& e = entries[i];
        e.target = fields[0];
        e.temporary = fields[1];
        e.old = fields[2];
        if (!readState(fields[3], &e.before) || !readState(fields[4], &e.after) || !e.after.exists)
            return false;
    }
    // Nothing may lie between the last field and the checksum; *count stays 0 on any refusal,
    // though entries may be partly filled.
    if (at != body) return false;
    *count = int32_t(number);
    return true;
}

std::string nameBeside(const std::string& target, const char* mark, long process, uint32_t counter) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%s%ld-%u", mark, process, counter);
    // Appended piece by piece: "." + a temporary string makes GCC 12 warn (-Wrestrict) in release builds.
    std::string name = folderPart(target);
    name += '.';
    name += namePart(target);
    name += suffix;
    return name;
}

long writerOfNameBeside(const std::string& name, const std::string& target, const char* mark,
                        bool ignoringCase) {
    std::string start = folderPart(target);
    start += '.';
    start += namePart(target);
    start += mark;
    // Rebuilds the prefix nameBeside would give, then wants digits, '-', digits to the end:
    // "sub/.NAME.saving-123-4" gives 123, "sub/.NAME.saving-123" gives -1.
    if (name.size() <= start.size() || !equalNames(name.substr(0, start.size()), start, ignoringCase))
        return -1;
    size_t at = start.size();
    uint64_t process = 0, counter = 0;
    if (!readNumber(name, &at, &process) || at >= name.size() || name[at++] != '-' ||
        !readNumber(name, &at, &counter) || at != name.size() || process > uint64_t(INT32_MAX))
        return -1;
    return long(process);
}

std::string setAsideName(const std::string& hidden, const char* mark, const char* kind) {
    const std::string name = namePart(hidden);
    // Uses the last occurrence of mark; the leading dot goes and mark becomes "." + kind + "-", so
    // ".NAME.kept-7-2" with kind "before" gives "NAME.before-7-2". A name not hidden or lacking
    // mark just gets "." + kind appended.
    const size_t markAt = name.rfind(mark);
    if (name.empty() || name[0] != '.' || markAt == std::string::npos) return hidden + "." + kind;
    std::string visible = folderPart(hidden);
    visible += name.substr(1, markAt - 1);
    visible += '.';
    visible += kind;
    visible += '-';
    visible += name.substr(markAt + std::strlen(mark));
    return visible;
}

bool recordNamesOwnFiles(const CommitEntry* entries, int32_t count, const std::string* own, int32_t ownCount,
                         std::string* stranger) {
    bool taken[commitEntryLimit] = {};
    for (int32_t i = 0; i < count; i++) {
        const CommitEntry& e = entries[i];
        int32_t match = -1;
        // Each target must match, ignoring case, an own path not yet taken, so a record naming one
        // file twice is refused.
        for (int32_t j = 0; j < ownCount && j < commitEntryLimit && match < 0; j++)
            if (!taken[j] && equalNames(e.target, own[j], true)) match = j;
        if (match < 0) {
            *stranger = e.target;
            return false;
        }
        taken[match] = true;
        // Temporary and old names are matched with case, and the old one's mark must agree with
        // before: kept when a file existed, absent when not.
        if (writerOfNameBeside(e.temporary, e.target, temporaryMark) < 0) {
            *stranger = e.temporary;
            return false;
        }
        const char* oldMark = e.before.exists ? keptMark : absentMark;
        if (writerOfNameBeside(e.old, e.target, oldMark) < 0) {
            *stranger = e.old;
            return false;
        }
    }
    return true;
}

bool targetAsLeft(const CommitEntry& entry, const FileState& targetNow, const FileState& temporaryNow) {
    // With the temporary gone its rename happened, so the target must be exactly the new file.
    if (!temporaryNow.exists) return sameFileState(targetNow, entry.after); // renamed already
    if (!entry.before.exists ? !targetNow.exists : sameFileState(targetNow, entry.before)) return true;
    // Only device and identity are compared here, as one file under two names shares them.
    return targetNow.exists && targetNow.identity == temporaryNow.identity &&
           targetNow.device == temporaryNow.device;
}
