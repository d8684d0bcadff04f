// The Windows test program's main: started again by a test as a child process (no fork on Windows),
// it runs the part of the test its command line names instead of the tests.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    int result = 0;
    if (runChildBodyNamedIn(argc, argv, &result)) return result;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
