#include "editor/overlay_text.h"

#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

namespace {

// Room for the longest label with the widest number: no text the editors print is cut short.
constexpr size_t lineBytes = 64;

} // namespace

bool formatNumber(char* out, size_t size, const char* format, int32_t value) {
    // The text around the conversion, and the conversion's zero flag and width.
    const char* percent = format;
    while (*percent && *percent != '%') percent++;
    if (!*percent) return false;
    const char* p = percent + 1;
    const bool zeroPadded = *p == '0';
    if (zeroPadded) p++;
    size_t width = 0;
    if (*p >= '1' && *p <= '9') width = size_t(*p++ - '0');
    if (*p++ != 'd') return false;
    const char* suffix = p;
    for (const char* s = suffix; *s; s++)
        if (*s == '%') return false;

    // The digits backwards, from the magnitude in unsigned arithmetic so the most negative value has one.
    char digits[10];
    size_t digitCount = 0;
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        digits[digitCount++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t numberLength = digitCount + (value < 0);
    const size_t padding = width > numberLength ? width - numberLength : 0;

    size_t suffixLength = 0;
    while (suffix[suffixLength]) suffixLength++;
    const size_t prefixLength = size_t(percent - format);
    if (prefixLength + padding + numberLength + suffixLength >= size) return false; // and its zero byte

    char* o = out;
    for (size_t i = 0; i < prefixLength; i++) *o++ = format[i];
    if (!zeroPadded)
        for (size_t i = 0; i < padding; i++) *o++ = ' ';
    if (value < 0) *o++ = '-';
    if (zeroPadded)
        for (size_t i = 0; i < padding; i++) *o++ = '0';
    while (digitCount > 0) *o++ = digits[--digitCount];
    for (size_t i = 0; i < suffixLength; i++) *o++ = suffix[i];
    *o = 0;
    return true;
}

// The formats come from the editors' own literals, which the declarations let the compiler check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void printNumber(int32_t x, int32_t y, const char* format, int32_t value) {
    char line[lineBytes];
    if (!formatNumber(line, sizeof line, format, value)) std::snprintf(line, sizeof line, format, value);
    printText(x, y, fontSlot, line);
}

void printNumberCentred(int32_t y, const char* format, int32_t value) {
    char line[lineBytes];
    if (!formatNumber(line, sizeof line, format, value)) std::snprintf(line, sizeof line, format, value);
    printCentred(y, fontSlot, line);
}
#pragma GCC diagnostic pop
