#pragma once
// The block-info file (".inf"): the 16-byte BlockInfo of every block number 0..blockCount in order,
// with no header; its length is taken from the block set loaded before it.
#include "mission/mission.h"
#include "mission/read_report.h"

#include <string>

// The entries of the block-info table for m's block count: blockCount + 1.
size_t blockInfoEntryCount(const Mission& m);

// Replaces m's table with a zero-filled one of blockInfoEntryCount entries and reads the file at the
// editor path into it; bytes beyond the table are ignored, a short file leaves zeros. Without memory
// the table stays absent. True when the file was read.
// With a report, also records the file's size beside the bytes the table takes.
bool readBlockInfoFile(Mission& m, const char* path, BlockInfoReadReport* report = nullptr);

// Appends the whole table of m; writes nothing while the table is absent.
void writeBlockInfoFile(const Mission& m, std::string& bytes);
