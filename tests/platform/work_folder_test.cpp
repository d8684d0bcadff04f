// Where an installed editor started outside a working folder works.
#include "platform/work_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(UserWorkFolder, FromTheDataHomeOrTheHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data/home", "/home/ann", "/data/home/qarn-editor"},
        {nullptr, "/home/ann", "/home/ann/.local/share/qarn-editor"},
        {"", "/home/ann", "/home/ann/.local/share/qarn-editor"},
        // A relative data home is ignored, as if it were not set.
        {"relative/share", "/home/ann", "/home/ann/.local/share/qarn-editor"},
        {"/data/home", nullptr, "/data/home/qarn-editor"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userWorkFolder(c.xdgDataHome, c.home), c.folder)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

} // namespace
