// A test's child process gets the test's environment with its own settings,
// made before the fork as all the child needs is: the child of a test whose
// other threads run (a dialog loop beside its user's thread) may only call
// what cannot wait on a lock one of them held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ChildProcess.h"
#include "support/Patience.h"

namespace {

TEST(ChildProcessTest, GetsTheTestsEnvironmentWithItsOwnSettings)
{
    setenv("VELL_CHILD_KEPT", "kept", 1);
    setenv("VELL_CHILD_REPLACED", "old", 1);
    setenv("VELL_CHILD_REMOVED", "gone", 1);
    ChildProcess child({"/bin/sh", "-c",
                        "echo \"$VELL_CHILD_KEPT $VELL_CHILD_REPLACED $VELL_CHILD_ADDED "
                        "${VELL_CHILD_REMOVED-unset}\""},
                       {"VELL_CHILD_REPLACED=new", "VELL_CHILD_ADDED=added", "VELL_CHILD_REMOVED"});
    EXPECT_EQ(0, child.WaitForExit(kEventPatience));
    EXPECT_EQ("kept new added unset\n", child.Output());
    unsetenv("VELL_CHILD_KEPT");
    unsetenv("VELL_CHILD_REPLACED");
    unsetenv("VELL_CHILD_REMOVED");
}

}  // namespace
