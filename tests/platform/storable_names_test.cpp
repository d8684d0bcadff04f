/*
 * Checks nameStorableOnWindows against a table: Windows' reserved signs and device names such as
 * CON, NUL, COM1 and LPT5 are refused in any case and with any extension, while near misses such
 * as CONSOLE, COM0, LPT10 or ACON pass.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

namespace {

TEST(StorableNames, WindowsSignsAndDeviceNamesAreRefusedInAnyCaseWithOrWithoutExtension) {
    struct Case {
        const char* name;
        bool storable;
    } cases[] = {
        {"DEMO", true},     {"MY LEVEL-2", true}, {"CONSOLE", true},  {"COM", true},    {"COM0", true},
        {"LPT10", true},    {"NULL.MAP", true},   {"ACON", true},     {"CON", false},   {"con", false},
        {"Nul.map", false}, {"PRN.", false},      {"AUX.X.Y", false}, {"COM1", false},  {"com9.blk", false},
        {"LPT5", false},    {"A<B", false},       {"A>B", false},     {"\"Q\"", false}, {"A|B", false},
        {"WHAT?", false},   {"*", false},         {"TAB\tX", false},
    };
    for (const Case& c : cases) EXPECT_EQ(nameStorableOnWindows(c.name), c.storable) << c.name;
    // A null name counts as not storable.
    EXPECT_FALSE(nameStorableOnWindows(nullptr));
}

} // namespace
