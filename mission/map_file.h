#pragma once
// The map file (".map"): the map header's two names, then the four tile layers, each a 12-byte header
// followed by its cells (16-bit block numbers, row by row) when both its sizes are nonzero.
#include "mission/mission.h"
#include "mission/read_report.h"
#include "platform/atomic_file.h"

#include <string>

constexpr size_t mapNameBytes = 2 * nameBytes; // blockFileName and reservedName
constexpr size_t layerHeaderBytes = 12;

// Reads the map file at the editor path into m's names and layers, whose names and headers a reset has
// just put back (resetMission or resetMissionKeepingCells); every cell the file does not fill is cleared.
// False when it cannot be opened. A short file leaves the rest as the reset left it. A layer whose size
// is negative or above 520 ends the reading: that layer and the ones after it stay as the reset left them.
// With a report, also records where the file ended early, a refused layer and bytes after the end.
bool readMapFile(Mission& m, const char* path, MapReadReport* report = nullptr);

// Appends the map file of m: every header, and the cells of each layer whose sizes are both nonzero.
void writeMapFile(const Mission& m, std::string& bytes);

// The map file of m as pieces to be written one after another: the names, then each layer's header
// (kept in headers) and its cells straight from the layer's buffer, so a save need not copy the cells.
// The cells are in the host's byte order: little-endian hosts only (elsewhere use writeMapFile).
struct MapFilePieces {
    uint8_t headers[layerCount][layerHeaderBytes];
    FilePiece pieces[1 + 2 * layerCount];
    int32_t count;
};
void mapFilePieces(const Mission& m, MapFilePieces* out);
