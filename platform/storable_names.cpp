/*
 * Decides whether a file name can be stored on Windows. It refuses null, any character below 32
 * and the characters < > " | ? *. It also refuses reserved device names, comparing the part before
 * the first dot case-insensitively against four fixed names and against COM or LPT followed by one
 * digit.
 */
#include "platform/folders.h"

#include <cctype>
#include <cstring>

namespace {

constexpr const char* deviceNames[] = {"CON", "PRN", "AUX", "NUL"};

bool sameIgnoringCase(const char* text, size_t length, const char* name) {
    if (std::strlen(name) != length) return false;
    for (size_t i = 0; i < length; i++)
        if (std::toupper(static_cast<unsigned char>(text[i])) != name[i]) return false;
    return true;
}

// CON, COM1 ... LPT9: the part before the first dot decides, so "con.map" is a device too.
bool deviceName(const char* name) {
    const char* dot = std::strchr(name, '.');
    size_t stem = dot ? size_t(dot - name) : std::strlen(name);
    for (const char* device : deviceNames)
        if (sameIgnoringCase(name, stem, device)) return true;
    // Only a stem of exactly four characters ending in 1 to 9 is a numbered device, so "COM0" and
    // "LPT10" count as storable.
    if (stem != 4 || name[3] < '1' || name[3] > '9') return false;
    return sameIgnoringCase(name, 3, "COM") || sameIgnoringCase(name, 3, "LPT");
}

} // namespace

bool nameStorableOnWindows(const char* name) {
    if (!name) return false;
    for (const char* c = name; *c; c++)
        if (static_cast<unsigned char>(*c) < 32 || std::strchr("<>\"|?*", *c)) return false;
    return !deviceName(name);
}
