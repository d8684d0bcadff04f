#include "layers/overlay_text.h"

#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>

namespace {

// Room for the longest label with the widest number: no text the editors print is cut short.
constexpr size_t lineBytes = 64;

} // namespace

void printNumber(int32_t x, int32_t y, const char* format, int32_t value) {
    char line[lineBytes];
    std::snprintf(line, sizeof line, format, value);
    printText(x, y, fontSlot, line);
}

void printNumberCentred(int32_t y, const char* format, int32_t value) {
    char line[lineBytes];
    std::snprintf(line, sizeof line, format, value);
    printCentred(y, fontSlot, line);
}
