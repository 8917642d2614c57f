// The tests' X server repeats no held key, so a typing tool that waits for a
// core between a key's press and its release still types the key once; a
// test about held keys turns repeating on for as long as it holds them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "support/XvfbServer.h"

namespace {

// As the server says to any of its clients; false when it cannot be reached.
bool ServerRepeatsHeldKeys(const XvfbServer& server)
{
    Display* display = XOpenDisplay(server.DisplayName().c_str());
    if (!display)
        return false;
    XKeyboardState state{};
    XGetKeyboardControl(display, &state);
    XCloseDisplay(display);
    return state.global_auto_repeat == AutoRepeatModeOn;
}

TEST(XvfbServerKeys, RepeatsNoHeldKeyButWhileATestAsks)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    EXPECT_FALSE(ServerRepeatsHeldKeys(server));
    ASSERT_TRUE(server.RepeatHeldKeys(true));
    EXPECT_TRUE(ServerRepeatsHeldKeys(server));
    ASSERT_TRUE(server.RepeatHeldKeys(false));
    EXPECT_FALSE(ServerRepeatsHeldKeys(server));
}

}  // namespace
