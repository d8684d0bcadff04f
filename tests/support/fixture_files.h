#pragma once
// Fixture pictures for tests, built on the editor's own encoders (render/picture_encoding.h), and
// little-endian patches for building broken files from good ones.
#include "render/picture_encoding.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture from rows of text: '.' is a gap, '0' to '9' and 'a' to 'f' are palette indices 0 to 15.
Picture pictureFromText(const std::vector<std::string>& rows, int32_t hotX = 0, int32_t hotY = 0);
// A width x height picture of one colour.
Picture solidPicture(uint32_t width, uint32_t height, uint8_t colour);
// The same picture with its hot spot at (hotX, hotY), for a sprite frame.
Picture withHotSpot(Picture picture, int32_t hotX, int32_t hotY);

// Little-endian patches for building broken files from good ones.
void putU16(std::string& bytes, size_t at, uint16_t value);
void putU32(std::string& bytes, size_t at, uint32_t value);
// A copy of bytes with one field changed.
std::string withU16(std::string bytes, size_t at, uint16_t value);
std::string withU32(std::string bytes, size_t at, uint32_t value);
uint32_t getU32(const std::string& bytes, size_t at);
