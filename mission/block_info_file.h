#pragma once
// The block-info file (".inf"): the 16-byte BlockInfo of every block number 0..blockCount in order,
// with no header; its length is taken from the block set loaded before it.
#include "mission/mission.h"
#include "mission/read_report.h"

#include <string>

// The most entries a block-info file can mean: block numbers 0 to 65535, all that a map cell can name.
constexpr size_t blockInfoEntryLimit = 65536;

// The entries of m's block-info table: blockCount + 1, and the entries kept beyond them (blockInfoKept).
size_t blockInfoEntryCount(const Mission& m);

// Replaces m's table with a zero-filled one and reads the file at the editor path into it. The table
// has blockCount + 1 entries, or as many whole entries as the file holds when that is more (up to
// blockInfoEntryLimit): those beyond the block count are kept, unseen, and written back unchanged.
// Bytes beyond the table are ignored, a short file leaves zeros. Without memory the table stays
// absent. True when the file was read.
// With a report, also records the file's size beside the bytes the table takes.
bool readBlockInfoFile(Mission& m, const char* path, BlockInfoReadReport* report = nullptr);

// Appends the whole table of m; writes nothing while the table is absent.
void writeBlockInfoFile(const Mission& m, std::string& bytes);
