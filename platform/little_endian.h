#pragma once
// Little-endian integers, as every file of the editor stores them: read from and written to bytes in
// memory, and appended to a byte string being built.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

inline uint16_t readLittle16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t readLittle32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeLittle16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

inline void writeLittle32(uint8_t* p, uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, sizeof value); // one store, also where the compiler would not merge bytes
        return;
    }
    for (int i = 0; i < 4; i++) p[i] = uint8_t(value >> (8 * i));
}

inline void appendLittle16(std::string& bytes, uint16_t value) {
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8));
}

inline void appendLittle32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}
