/*
 * Writes one complaint line to err: the program's prefix, then a printf-style formatted message.
 */
#include "tools/mission_tool/complaint.h"

#include <cstdarg>

void complain(std::FILE* err, const char* format, ...) {
    std::fputs("qarn-mission: ", err);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(err, format, arguments);
    va_end(arguments);
    std::fputc('\n', err);
}
