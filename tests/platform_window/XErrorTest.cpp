// An X error about a window that is already gone (a late event sent to a
// destroyed dialog, or a window a window manager destroyed along with its
// frame) is logged and the program goes on, also when its video ends right
// after. The error is made in a second copy of this test program, so that a
// copy that dies fails the test instead of ending the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "X11WindowId.h"
#include "platform/user32/VideoHooks.h"
#include "platform/user32/XErrorGuard.h"
#include "platform_core/RecordingWindow.h"
#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"

namespace {

const char kChildVariable[] = "VELL_X_ERROR_CHILD";
const char kSurvived[] = "still running after the error";
const int kWindowWidth = 200;
const int kWindowHeight = 150;

}  // namespace

TEST(XErrorChild, SendsAnEventToADestroyedWindow)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by XErrors.LateEventToADestroyedWindowIsLoggedNotFatal";
    ASSERT_TRUE(SendEventToADestroyedWindow());
    EXPECT_EQ(1, VellIgnoredXWindowErrors());
    std::printf("%s\n", kSurvived);
    std::fflush(stdout);
}

TEST(XErrors, LateEventToADestroyedWindowIsLoggedNotFatal)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    ChildProcess child({"/proc/self/exe", "--gtest_filter=XErrorChild.*"},
                       {std::string(kChildVariable) + "=1"});
    EXPECT_EQ(0, child.WaitForExit(kEventPatience)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find(kSurvived)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("BadWindow")) << child.Output();
    server.Stop();
}

TEST(XErrorEndingChild, EndsItsVideoAfterItsWindowWasDestroyedElsewhere)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by XErrors.AWindowDestroyedElsewhereLeavesTheVideoToEndNormally";
    {
        RecordingWindow window(0, kWindowWidth, kWindowHeight, true);
        ASSERT_TRUE(X11DestroyWindowElsewhere(X11WindowIdOf(window.Handle())));
    }
    ASSERT_TRUE(VellShutdownSdlVideo());
    std::printf("%s\n", kSurvived);
    std::fflush(stdout);
}

TEST(XErrors, AWindowDestroyedElsewhereLeavesTheVideoToEndNormally)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    ChildProcess child({"/proc/self/exe", "--gtest_filter=XErrorEndingChild.*"},
                       {std::string(kChildVariable) + "=1"});
    EXPECT_EQ(0, child.WaitForExit(kEventPatience)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find(kSurvived)) << child.Output();
    EXPECT_NE(std::string::npos, child.Output().find("BadWindow")) << child.Output();
    server.Stop();
}
