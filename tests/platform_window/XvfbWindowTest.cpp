// A real window on a real X server receives input injected through XTest
// (xdotool), the way a person's mouse and keyboard reach it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform_core/RecordingWindow.h"
#include "X11WindowId.h"
#include "platform/user32/SdlWindow.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr int kWaitMs = 15000;

bool PumpUntil(RecordingWindow& window, const std::vector<UINT>& kinds)
{
    for (int waited = 0; waited < kWaitMs; waited += 10) {
        window.PumpAll();
        bool all = true;
        for (UINT kind : kinds)
            all = all && !window.Messages({kind}).empty();
        if (all)
            return true;
        SDL_Delay(10);
    }
    return false;
}

TEST(XvfbWindowTest, InjectedClickAndKeyArriveAsWindowsMessages)
{
    std::string xdotool = XvfbServer::FindProgram("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    {
        RecordingWindow window(CS_DBLCLKS, kWidth, kHeight, true);
        ASSERT_NE(window.SdlId(), 0u) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        unsigned long x11Window = X11WindowIdOf(window.Handle());
        ASSERT_NE(x11Window, 0ul);
        std::string windowId = std::to_string(x11Window);
        // Let the server map the window before the pointer moves there.
        for (int i = 0; i < 20; ++i) {
            window.PumpAll();
            SDL_Delay(10);
        }

        ASSERT_TRUE(RunTool({xdotool, "windowmap", "--sync", windowId}));
        POINT target{40, 30};
        ClientToScreen(window.Handle(), &target);
        ASSERT_TRUE(RunTool(
            {xdotool, "mousemove", "--sync", std::to_string(target.x), std::to_string(target.y)}));
        ASSERT_TRUE(RunTool({xdotool, "click", "1"}));
        ASSERT_TRUE(RunTool({xdotool, "windowfocus", "--sync", windowId}));
        ASSERT_TRUE(RunTool({xdotool, "key", "a"}));
        ASSERT_TRUE(PumpUntil(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR}));

        auto down = window.Messages({WM_LBUTTONDOWN})[0];
        EXPECT_EQ(GET_X_LPARAM(down.lParam), 40);
        EXPECT_EQ(GET_Y_LPARAM(down.lParam), 30);
        EXPECT_EQ(window.Messages({WM_KEYDOWN})[0].wParam, WPARAM('A'));
        EXPECT_EQ(window.Messages({WM_CHAR})[0].wParam, WPARAM('a'));
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(WindowFromPoint(cursor), window.Handle());
    }
    server.Stop();
}

}  // namespace
