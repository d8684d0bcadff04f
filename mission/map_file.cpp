/*
 * Converts between the map file's bytes and the mission's names and four layers. readMapFile reads
 * straight into the layer buffers, records how many bytes each buffer received, and zeroes the
 * remainder at the end. mapFilePieces and writeMapFile produce the same layout, storing a layer's
 * cells only when storedCells finds both sizes positive and within layerSide.
 */
#include "mission/map_file.h"

#include "platform/little_endian.h"
#include "platform/resource_file.h"

#include <bit>
#include <cstring>

// The names are read and written as raw bytes, so the struct must be exactly its two 13-byte
// arrays with no padding.
static_assert(sizeof(MapHeaderNames) == mapNameBytes);

namespace {

// Header layout: xSize and ySize as little-endian 32-bit values at offsets 0 and 4, then one byte
// each for the two divisors and the two wrap flags.
void encodeLayerHeader(const LayerHeader& header, uint8_t* bytes) {
    writeLittle32(bytes, uint32_t(header.xSize));
    writeLittle32(bytes + 4, uint32_t(header.ySize));
    bytes[8] = uint8_t(header.xDivisor);
    bytes[9] = uint8_t(header.yDivisor);
    bytes[10] = header.xWrap;
    bytes[11] = header.yWrap;
}

LayerHeader decodeLayerHeader(const uint8_t* bytes) {
    return {int32_t(readLittle32(bytes)),
            int32_t(readLittle32(bytes + 4)),
            int8_t(bytes[8]),
            int8_t(bytes[9]),
            bytes[10],
            bytes[11]};
}

bool sizeFits(int32_t size) {
    return size >= 0 && size <= layerSide;
}

// The cells a layer stores: none while either size is 0 (or, in memory, out of range).
size_t storedCells(const LayerHeader& header) {
    if (header.xSize <= 0 || header.ySize <= 0 || !sizeFits(header.xSize) || !sizeFits(header.ySize))
        return 0;
    // Example: the start-up 20 by 13 layers store 260 cells, 520 bytes in the file.
    return size_t(header.xSize) * size_t(header.ySize);
}

} // namespace

bool readMapFile(Mission& m, const char* path, MapReadReport* report) {
    // The bytes of each layer's buffer that the file filled; the rest is cleared at the end.
    size_t filled[layerCount] = {};
    VirtualFile file = openVirtualFile(path);
    if (report) {
        *report = {};
        report->endedEarlyLayer = -1;
        report->opened = file != -1;
    }
    if (file != -1) {
        uint64_t at = 0; // the offset read up to, for the report
        // Each read lands on the values the reset left, so whatever a short file does not hold keeps them.
        int32_t got = readVirtualFile(file, &m.mapHeaderNames, mapNameBytes);
        bool whole = got == int32_t(mapNameBytes);
        at += got > 0 ? uint64_t(got) : 0;
        for (int32_t i = 0; whole && i < layerCount; i++) {
            Layer& layer = m.layers[i];
            uint8_t image[layerHeaderBytes];
            // The current header is encoded first, so bytes that a short read leaves untouched
            // decode back to the reset's values.
            encodeLayerHeader(layer.header, image);
            got = readVirtualFile(file, image, layerHeaderBytes);
            at += got > 0 ? uint64_t(got) : 0;
            whole = got == int32_t(layerHeaderBytes);
            LayerHeader header = decodeLayerHeader(image);
            // Sizes the buffers cannot hold: this layer's cells, and so every byte after them, are unknown.
            if (!sizeFits(header.xSize) || !sizeFits(header.ySize)) {
                // A fully read header with impossible sizes is a refusal, recorded at the offset
                // where that header began with the 1-based layer number; a partly read one counts
                // as the file ending in that layer.
                if (report && whole) {
                    noteFinding(&report->refusedLayer, at - layerHeaderBytes, i + 1);
                    report->refusedXSize = header.xSize;
                    report->refusedYSize = header.ySize;
                } else if (report) {
                    report->endedEarlyLayer = i + 1;
                }
                break;
            }
            // The header is taken only after the size check, so the cell read below stays within
            // the layer's buffer.
            layer.header = header;
            if (!whole && report) report->endedEarlyLayer = i + 1;
            size_t cells = storedCells(header);
            if (!whole || cells == 0) continue;
            got = readVirtualFile(file, layer.cells, uint32_t(cells * 2));
            // A failed read (negative) counts as no bytes, so the final clearing starts at the
            // buffer's first byte.
            filled[i] = got > 0 ? size_t(got) : 0;
            at += filled[i];
            whole = filled[i] == cells * 2;
            if (!whole && report) report->endedEarlyLayer = i + 1;
            // Only whole cells are swapped on big-endian hosts; an odd last byte stays as read.
            if constexpr (std::endian::native == std::endian::big)
                for (size_t c = 0; c < filled[i] / 2; c++)
                    layer.cells[c] = readLittle16(reinterpret_cast<const uint8_t*>(layer.cells + c));
        }
        if (report) {
            // endedEarlyLayer is -1 when the file did not end early, 0 when the names were cut
            // short, otherwise the 1-based layer in which it ended.
            if (at < mapNameBytes) report->endedEarlyLayer = 0;
            int32_t end = seekVirtualFile(file, 0, 2);
            report->size = end > 0 ? uint64_t(end) : 0;
            if (report->endedEarlyLayer >= 0) report->endedEarlyAt = report->size;
            // After a refusal, the trailing bytes include everything past the refused header.
            report->trailingBytes = report->size > at && report->endedEarlyLayer < 0 ? report->size - at : 0;
        }
        closeVirtualFile(file);
    }
    for (int32_t i = 0; i < layerCount; i++) {
        uint8_t* cells = reinterpret_cast<uint8_t*>(m.layers[i].cells);
        // The clearing also runs when the file could not be opened, since filled is then zero.
        // This is what lets a load reset without clearing the cells.
        std::memset(cells + filled[i], 0, size_t(layerCapacity) * 2 - filled[i]);
    }
    return file != -1;
}

void mapFilePieces(const Mission& m, MapFilePieces* out) {
    // The pieces point into out->headers and into m's cell buffers, so both must stay unchanged
    // until the pieces are written. The count ranges from 5 to 9.
    out->count = 0;
    out->pieces[out->count++] = {&m.mapHeaderNames, mapNameBytes};
    for (int32_t i = 0; i < layerCount; i++) {
        const Layer& layer = m.layers[i];
        encodeLayerHeader(layer.header, out->headers[i]);
        out->pieces[out->count++] = {out->headers[i], layerHeaderBytes};
        size_t cells = storedCells(layer.header);
        if (cells) out->pieces[out->count++] = {layer.cells, cells * 2};
    }
}

void writeMapFile(const Mission& m, std::string& bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        // Appended piece by piece, so the cells are copied once and never cleared first.
        MapFilePieces map;
        mapFilePieces(m, &map);
        size_t size = 0;
        for (int32_t i = 0; i < map.count; i++) size += map.pieces[i].size;
        bytes.reserve(bytes.size() + size);
        for (int32_t i = 0; i < map.count; i++)
            bytes.append(static_cast<const char*>(map.pieces[i].bytes), map.pieces[i].size);
    } else {
        // Other hosts encode each cell through appendLittle16, producing the same bytes as the
        // little-endian path.
        bytes.append(reinterpret_cast<const char*>(&m.mapHeaderNames), mapNameBytes);
        for (const Layer& layer : m.layers) {
            uint8_t header[layerHeaderBytes];
            encodeLayerHeader(layer.header, header);
            bytes.append(reinterpret_cast<const char*>(header), layerHeaderBytes);
            for (size_t i = 0; i < storedCells(layer.header); i++) appendLittle16(bytes, layer.cells[i]);
        }
    }
}
