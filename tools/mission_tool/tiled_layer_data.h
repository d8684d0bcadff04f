#pragma once
// A tile layer's cells as the <data> of a TMX file or the "data" of a JSON map carries them: CSV, or
// base64 of little-endian 32-bit global tile ids, raw or compressed with zlib or gzip.
#include "tools/mission_tool/tiled_map.h"

#include <cstdint>
#include <string>
#include <vector>

// The encoding named by the formats' "encoding" and "compression" values ("csv", "" / "base64",
// "zlib"); false for a pair Tiled may write but we cannot read (zstd) or does not know.
bool layerEncodingNamed(const std::string& encoding, const std::string& compression, TiledEncoding* out,
                        std::string* error);
// The formats' names of an encoding: "csv" or "base64"; "", "zlib" or "gzip".
const char* layerEncodingName(TiledEncoding encoding);
const char* layerCompressionName(TiledEncoding encoding);

// Decodes exactly count ids from text; false with the reason (never reads or writes beyond count ids,
// whatever the text says).
bool decodeLayerData(const std::string& text, TiledEncoding encoding, size_t count,
                     std::vector<uint32_t>* cells, std::string* error);

// The text of the cells in an encoding; CSV rows of width ids end with a newline, as Tiled writes them.
std::string encodeLayerData(const std::vector<uint32_t>& cells, int32_t width, TiledEncoding encoding);

// Base64 of bytes, and the bytes of base64 text (whitespace between characters is skipped); false for
// anything else in the text.
std::string base64Encode(const std::string& bytes);
bool base64Decode(const std::string& text, std::string* bytes);
