// Arbitrary bytes as a commit record, as a load reads it: the reader never reads past the text and
// checks what it took against a set's names. And the same bytes as the names of a record written
// whole: it reads back as written, and with any one byte changed it reads as damaged.
#include "platform/commit_record.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string own[] = {"DEMO.map", "DEMO.inf", "DEMO.mis", "DEMO.blk"};
    CommitEntry entries[commitEntryLimit];
    int32_t count = 0;
    std::string stranger;
    if (readCommitRecord(text, entries, &count)) {
        recordNamesOwnFiles(entries, count, own, 4, &stranger);
        for (int32_t i = 0; i < count; i++) targetAsLeft(entries[i], entries[i].before, entries[i].after);
    }

    // The names: the pieces of the bytes between NULs, three to an entry.
    CommitEntry written[commitEntryLimit];
    int32_t entryCount = 0, field = 0;
    size_t start = 0;
    for (size_t at = 0; at <= size && entryCount < commitEntryLimit; at++) {
        if (at < size && data[at] != 0) continue;
        const std::string piece = text.substr(start, at - start);
        start = at + 1;
        CommitEntry& e = written[entryCount];
        (field == 0 ? e.target : field == 1 ? e.temporary : e.old) = piece;
        if (++field < 3) continue;
        e.before = {size % 2 == 0, size, -int64_t(at), at, uint64_t(entryCount)};
        e.after = {true, at, int64_t(size), 1, 2};
        field = 0;
        entryCount++;
    }
    if (entryCount == 0) return 0;
    std::string record = commitRecordText(written, entryCount);
    if (!readCommitRecord(record, entries, &count) || count != entryCount) std::abort();
    for (int32_t i = 0; i < count; i++)
        if (entries[i].target != written[i].target || entries[i].temporary != written[i].temporary ||
            entries[i].old != written[i].old || entries[i].before.exists != written[i].before.exists ||
            !sameFileState(entries[i].after, written[i].after))
            std::abort();
    record[size % record.size()] ^= char(1 + data[0] % 255);
    if (readCommitRecord(record, entries, &count)) std::abort();
    return 0;
}
