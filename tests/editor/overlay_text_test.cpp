// The editors' numbers are formatted by hand where the format allows it; the text must be what
// snprintf makes of it, and every other format is left to snprintf.
#include "editor/overlay_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

TEST(FormatNumber, WritesWhatSnprintfWrites) {
    const char* const formats[] = {"%d",      "%04d", "X:%04d", "L:%1d", "Y DIVISOR %03d",
                                   "UZI  %d", "%5d",  "%09d",   "%0d",   "TYPE %d END",
                                   "",        "%"};
    const int32_t values[] = {0, 5, -5, 42, -42, 999, 1000, 12345, -12345, 2147483647, INT32_MIN};
    for (const char* format : formats) {
        for (int32_t value : values) {
            char expected[64], made[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral" // the formats under test are the table's
            std::snprintf(expected, sizeof expected, format, value);
#pragma GCC diagnostic pop
            const bool byHand = formatNumber(made, sizeof made, format, value);
            EXPECT_EQ(byHand, std::string(format).find('d') != std::string::npos) << format;
            if (byHand) {
                EXPECT_STREQ(made, expected) << format << " " << value;
            }
        }
    }
}

TEST(FormatNumber, LeavesOtherFormatsAndShortBuffersToSnprintf) {
    char made[64];
    for (const char* format : {"%x", "%+d", "%ld", "%12d", "%d%%", "%d %d", "%-4d", "%s"})
        EXPECT_FALSE(formatNumber(made, sizeof made, format, 7)) << format;
    EXPECT_TRUE(formatNumber(made, 5, "X:%d", 42)) << "four characters and the zero byte";
    EXPECT_STREQ(made, "X:42");
    EXPECT_FALSE(formatNumber(made, 5, "X:%d", 420));
}

} // namespace
