/*
 * Converts a tile layer's cells between the model's vector of 32-bit ids and the text the map
 * formats store. That text is comma-separated decimal, or base64 of four little-endian bytes per
 * id, raw or compressed with zlib or gzip through zlib. layerEncodingNamed turns a format's
 * encoding and compression strings into a TiledEncoding, and the two name functions turn it back.
 * Decoding checks the result against the cell count the caller gives, so a short, long or damaged
 * payload fails with a message instead of being accepted.
 */
#include "tools/mission_tool/tiled_layer_data.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr const char* base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives a character's 6-bit value in the standard base64 order: A-Z are 0..25, a-z 26..51, digits
// 52..61. Anything else gives -1, which base64Decode treats as failure.
int32_t base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Only these four characters are skipped between CSV numbers and between base64 characters.
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Inflates zlib (windowBits 15) or gzip (31) data into exactly expected bytes; more or fewer is an error.
bool inflateExactly(const std::string& packed, int windowBits, size_t expected, std::string* bytes,
                    std::string* error) {
    // Zero-filling leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    z_stream stream = {};
    // In zlib, windowBits 15 expects a zlib header and 31 (15 + 16) expects a gzip header.
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        *error = "zlib cannot start";
        return false;
    }
    // One byte more than expected tells a stream that holds too much from one that ends right.
    bytes->assign(expected + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes->data());
    stream.avail_out = uInt(expected + 1);
    // One Z_FINISH call is enough because the output buffer has room for the whole result plus the
    // spare byte. The stream either ends, runs out of input, or fills the spare byte.
    const int result = inflate(&stream, Z_FINISH);
    // Example: 4 cells expect 16 bytes. A stream holding more fills the spare byte, so got is 17
    // and the first branch reports too much. A stream ending at 12 bytes reaches Z_STREAM_END with
    // got 12 and gets the count message.
    const size_t got = stream.total_out;
    const bool whole = result == Z_STREAM_END && got == expected;
    if (got > expected)
        *error = "the compressed data holds more than the layer's cells";
    else if (result == Z_STREAM_END && !whole)
        *error = "the compressed data holds " + std::to_string(got) + " bytes, not the " +
                 std::to_string(expected) + " of the layer's cells";
    else if (!whole)
        *error = std::string("the compressed data is damaged (") +
                 (stream.msg ? stream.msg : "it ends early") + ")";
    // Frees zlib's state on every path once inflateInit2 has succeeded.
    inflateEnd(&stream);
    // Drops the spare byte, or zero-pads short output, so bytes always has the expected length;
    // callers must go by the return value.
    bytes->resize(expected);
    return whole;
}

// Compresses in one Z_FINISH call into a buffer of deflateBound size, the most deflate can produce
// for this input, then trims it to total_out. windowBits 15 writes a zlib header and 31 a gzip
// one, matching inflateExactly.
std::string deflateBytes(const std::string& bytes, int windowBits) {
    z_stream stream = {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Parses decimal ids separated by commas, with whitespace allowed around each. A trailing comma is
// accepted because the next pass simply reaches the end. Empty text succeeds only when count is 0.
bool decodeCsv(const std::string& text, size_t count, std::vector<uint32_t>* cells, std::string* error) {
    cells->clear();
    cells->reserve(count);
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && isSpace(text[i])) i++;
        if (i == n) break;
        // A minus sign, a letter or a doubled comma stops the parse here.
        if (text[i] < '0' || text[i] > '9') {
            *error = "the CSV data holds \"" + text.substr(i, 1) + "\" where a number belongs";
            return false;
        }
        uint64_t value = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + uint64_t(text[i] - '0');
            // The value is built in 64 bits, so it fails on the digit that crosses 32 bits:
            // 4294967295 passes, and 4294967296 fails at its last digit.
            if (value > 0xFFFFFFFFu) {
                *error = "the CSV data holds a number above 4294967295";
                return false;
            }
            i++;
        }
        // This check comes before push_back, so cells never grows past count, however much text
        // follows.
        if (cells->size() == count) {
            *error = "the CSV data holds more than the layer's " + std::to_string(count) + " cells";
            return false;
        }
        cells->push_back(uint32_t(value));
        while (i < n && isSpace(text[i])) i++;
        // After a number only a comma or the end of the text may follow.
        if (i < n) {
            if (text[i] != ',') {
                *error = "the CSV data holds \"" + text.substr(i, 1) + "\" where a comma belongs";
                return false;
            }
            i++;
        }
    }
    if (cells->size() != count) {
        *error = "the CSV data holds " + std::to_string(cells->size()) + " cells, not the layer's " +
                 std::to_string(count);
        return false;
    }
    return true;
}

} // namespace

// csv takes no compression, and base64 takes none, zlib or gzip. Every other pair, csv with any
// compression included, gets the final message.
bool layerEncodingNamed(const std::string& encoding, const std::string& compression, TiledEncoding* out,
                        std::string* error) {
    if (encoding == "csv" && compression.empty()) {
        *out = TiledEncoding::csv;
        return true;
    }
    if (encoding == "base64") {
        if (compression.empty())
            *out = TiledEncoding::base64;
        else if (compression == "zlib")
            *out = TiledEncoding::base64Zlib;
        else if (compression == "gzip")
            *out = TiledEncoding::base64Gzip;
        else {
            *error = "the compression \"" + compression +
                     "\" is not one we read (use CSV, or base64 with zlib "
                     "or gzip, in the map's properties)";
            return false;
        }
        return true;
    }
    *error = "the encoding \"" + encoding + "\"" +
             (compression.empty() ? "" : " with \"" + compression + "\"") + " is not one we read";
    return false;
}

// Every base64 form shares one encoding name and differs only in the compression name, so these
// two functions together undo layerEncodingNamed.
const char* layerEncodingName(TiledEncoding encoding) {
    return encoding == TiledEncoding::csv ? "csv" : "base64";
}

const char* layerCompressionName(TiledEncoding encoding) {
    return encoding == TiledEncoding::base64Zlib   ? "zlib"
           : encoding == TiledEncoding::base64Gzip ? "gzip"
                                                   : "";
}

// Packs up to three bytes into a 24-bit chunk, high byte first, and writes four 6-bit characters.
// A short last group is zero-filled and its missing characters become '='. Example: the single
// byte 0x4D gives chunk 0x4D0000, values 19 and 16, so "TQ==".
std::string base64Encode(const std::string& bytes) {
    std::string text;
    // Rounds up to whole groups of four characters: 5 bytes become 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) chunk |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) chunk |= uint8_t(bytes[i + 2]);
        text.push_back(base64Alphabet[chunk >> 18 & 63]);
        text.push_back(base64Alphabet[chunk >> 12 & 63]);
        text.push_back(i + 1 < bytes.size() ? base64Alphabet[chunk >> 6 & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? base64Alphabet[chunk & 63] : '=');
    }
    return text;
}

// Adds 6 bits per character and writes three bytes for every four characters. Whitespace anywhere
// is skipped, and '=' may only end the text because any character after one fails.
bool base64Decode(const std::string& text, std::string* bytes) {
    bytes->clear();
    bytes->reserve(text.size() / 4 * 3);
    uint32_t chunk = 0;
    int32_t have = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padding++;
            continue;
        }
        int32_t value = base64Value(c);
        if (value < 0 || padding > 0) return false;
        chunk = chunk << 6 | uint32_t(value);
        if (++have == 4) {
            bytes->push_back(char(chunk >> 16));
            bytes->push_back(char(chunk >> 8));
            bytes->push_back(char(chunk));
            chunk = 0;
            have = 0;
        }
    }
    // A single leftover character cannot make a byte. Padding, if present, must complete the last
    // group of four: "TQ=" fails while the unpadded "TQ" is accepted.
    if (have == 1 || padding > 2 || (padding > 0 && have + padding != 4)) return false;
    // Two characters hold 12 bits; the top 8 are the byte and the low 4 are dropped.
    if (have == 2) bytes->push_back(char(chunk >> 4));
    // Three characters hold 18 bits; the top 16 are two bytes and the low 2 are dropped.
    if (have == 3) {
        bytes->push_back(char(chunk >> 10));
        bytes->push_back(char(chunk >> 2));
    }
    return true;
}

// CSV goes straight to decodeCsv. Every base64 form is decoded to bytes first, and after inflating
// if compressed, those bytes must come to exactly four per cell. Example: a 3 x 2 layer has count
// 6 and needs 24 bytes.
bool decodeLayerData(const std::string& text, TiledEncoding encoding, size_t count,
                     std::vector<uint32_t>* cells, std::string* error) {
    if (encoding == TiledEncoding::csv) return decodeCsv(text, count, cells, error);
    std::string packed, bytes;
    if (!base64Decode(text, &packed)) {
        *error = "the base64 data holds a character that base64 does not use";
        return false;
    }
    const size_t expected = count * 4;
    if (encoding == TiledEncoding::base64) {
        bytes = std::move(packed);
        if (bytes.size() != expected) {
            *error = "the data holds " + std::to_string(bytes.size()) + " bytes, not the " +
                     std::to_string(expected) + " of the layer's cells";
            return false;
        }
    } else if (!inflateExactly(packed, encoding == TiledEncoding::base64Zlib ? 15 : 31, expected, &bytes,
                               error)) {
        return false;
    }
    cells->resize(count);
    // Reads each id little-endian: the bytes 01 00 00 80 become 0x80000001, an id with a flip bit
    // set.
    for (size_t i = 0; i < count; i++) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + i * 4);
        (*cells)[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return true;
}

// CSV text starts and ends with a newline and breaks after every width-th id, so width 3 and six
// ids give "\n1,2,3,\n4,5,6\n". A width of 0 or less puts every id on one line. The base64 forms
// write four little-endian bytes per id, compress for zlib or gzip, then base64 the result.
std::string encodeLayerData(const std::vector<uint32_t>& cells, int32_t width, TiledEncoding encoding) {
    if (encoding == TiledEncoding::csv) {
        std::string text = "\n";
        char number[16];
        for (size_t i = 0; i < cells.size(); i++) {
            const bool endOfRow = width > 0 && (i + 1) % size_t(width) == 0;
            // Sixteen bytes hold any 32-bit value, which has at most 10 digits.
            const int length = std::snprintf(number, sizeof number, "%u", cells[i]);
            text.append(number, size_t(length));
            if (i + 1 < cells.size()) text += endOfRow ? ",\n" : ",";
        }
        return text + "\n";
    }
    std::string bytes(cells.size() * 4, '\0');
    for (size_t i = 0; i < cells.size(); i++)
        for (int32_t k = 0; k < 4; k++) bytes[i * 4 + size_t(k)] = char(cells[i] >> (8 * k));
    if (encoding == TiledEncoding::base64Zlib) bytes = deflateBytes(bytes, 15);
    if (encoding == TiledEncoding::base64Gzip) bytes = deflateBytes(bytes, 31);
    return base64Encode(bytes);
}
