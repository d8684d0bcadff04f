#pragma once
// Writes our own original game data in the editor's formats into a working folder:
// data/qarn.pal, the thirteen sprite banks in data/, the demo mission (missions/DEMO.blk, .map, .inf and
// .mis) and qarn.cfg. A folder that holds the demo mission's .map, .inf or .mis already keeps them.

struct DataKitOptions {
    bool fullScreen; // qarn.cfg's full-screen value
    int scaleMode;   // 0, 1 or 2: the low bits of qarn.cfg's display options
};

// Returns false (with the reason on standard error) when a folder or file cannot be written.
bool writeDataKit(const char* directory, const DataKitOptions& options);
