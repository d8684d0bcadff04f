#include "mission/map_file.h"

#include "platform/little_endian.h"
#include "platform/resource_file.h"

#include <bit>
#include <cstring>

static_assert(sizeof(MapHeaderNames) == mapNameBytes);

namespace {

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
    return size_t(header.xSize) * size_t(header.ySize);
}

} // namespace

bool readMapFile(Mission& m, const char* path) {
    VirtualFile file = openVirtualFile(path);
    if (file == -1) return false;
    // Each read lands on the values the reset left, so whatever a short file does not hold keeps them.
    readVirtualFile(file, &m.mapHeaderNames, mapNameBytes);
    for (Layer& layer : m.layers) {
        uint8_t image[layerHeaderBytes];
        encodeLayerHeader(layer.header, image);
        readVirtualFile(file, image, layerHeaderBytes);
        LayerHeader header = decodeLayerHeader(image);
        // Sizes the buffers cannot hold: this layer's cells, and so every byte after them, are unknown.
        if (!sizeFits(header.xSize) || !sizeFits(header.ySize)) break;
        layer.header = header;
        size_t cells = storedCells(header);
        if (cells == 0) continue;
        readVirtualFile(file, layer.cells, uint32_t(cells * 2));
        if constexpr (std::endian::native == std::endian::big)
            for (size_t i = 0; i < cells; i++)
                layer.cells[i] = readLittle16(reinterpret_cast<const uint8_t*>(layer.cells + i));
    }
    closeVirtualFile(file);
    return true;
}

void writeMapFile(const Mission& m, std::string& bytes) {
    size_t size = mapNameBytes;
    for (const Layer& layer : m.layers) size += layerHeaderBytes + storedCells(layer.header) * 2;
    const size_t start = bytes.size();
    bytes.resize(start + size);
    uint8_t* at = reinterpret_cast<uint8_t*>(bytes.data()) + start;

    std::memcpy(at, &m.mapHeaderNames, mapNameBytes);
    at += mapNameBytes;
    for (const Layer& layer : m.layers) {
        encodeLayerHeader(layer.header, at);
        at += layerHeaderBytes;
        size_t cells = storedCells(layer.header);
        if constexpr (std::endian::native == std::endian::little) {
            if (cells) std::memcpy(at, layer.cells, cells * 2);
        } else {
            for (size_t i = 0; i < cells; i++) writeLittle16(at + 2 * i, layer.cells[i]);
        }
        at += cells * 2;
    }
}
