// Linked with the library listed before gtest_main: the test's own main must
// still run, not the demonstration program's main exported by the library
// (which would fail this test by exiting with status 1).

#include <gtest/gtest.h>

TEST(CliOptsLinkOrder, ExecutableKeepsItsOwnMain)
{
    SUCCEED();
}
