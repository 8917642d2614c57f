// Under a window manager a window's rectangle is the outer one, the
// manager's frame included, as a program expects of GetWindowRect and
// MoveWindow: the rectangle it reads is where the frame is, and a place it
// moves the window to is where the frame goes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform_core/RecordingWindow.h"
#include "support/Patience.h"
#include "support/TopLevelWindows.h"
#include "support/WindowManager.h"
#include "support/XvfbServer.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
// RecordingWindow's title.
const char* const kTitle = "Recording";
// Away from where the window is made and from the screen's edges.
constexpr int kPlaceX = 300;
constexpr int kPlaceY = 250;
constexpr Uint32 kPumpPauseMs = 10;

bool PumpUntil(RecordingWindow& window, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        window.PumpAll();
        if (done())
            return true;
        SDL_Delay(kPumpPauseMs);
    }
    return false;
}

bool IsTheFrame(const RECT& rect, const TopLevelWindow& frame)
{
    return rect.left == frame.x && rect.top == frame.y && rect.right - rect.left == frame.width &&
           rect.bottom - rect.top == frame.height;
}

std::string Describe(const RECT& rect, const TopLevelWindow& frame)
{
    return "window rect " + std::to_string(rect.right - rect.left) + "x" +
           std::to_string(rect.bottom - rect.top) + "+" + std::to_string(rect.left) + "+" +
           std::to_string(rect.top) + ", frame " + std::to_string(frame.width) + "x" +
           std::to_string(frame.height) + "+" + std::to_string(frame.x) + "+" +
           std::to_string(frame.y);
}

TEST(WindowFrame, TheWindowRectIsTheFrameAndMovingPlacesTheFrame)
{
    if (XvfbServer::FindProgram("xwininfo").empty())
        GTEST_SKIP() << "xwininfo is not installed (Debian package x11-utils)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    // Shown before the manager starts, which takes in the windows it finds:
    // one shown while it starts up may never be mapped.
    RecordingWindow window(0, kWidth, kHeight, true);
    ASSERT_NE(window.SdlId(), 0u) << SDL_GetError();
    WindowManager manager;
    VELL_START_WINDOW_MANAGER_OR_SKIP(manager);

    TopLevelWindow frame;
    RECT rect{};
    auto rectIsTheFrame = [&] {
        return FindOuterWindow(kTitle, &frame) && frame.width > kWidth &&
               GetWindowRect(window.Handle(), &rect) && IsTheFrame(rect, frame);
    };
    ASSERT_TRUE(PumpUntil(window, rectIsTheFrame)) << Describe(rect, frame);

    const TopLevelWindow framed = frame;
    MoveWindow(window.Handle(), kPlaceX, kPlaceY, kWidth, kHeight, FALSE);
    ASSERT_TRUE(PumpUntil(window, [&] {
        return FindOuterWindow(kTitle, &frame) && (frame.x != framed.x || frame.y != framed.y);
    })) << Describe(rect, frame);
    EXPECT_EQ(kPlaceX, frame.x);
    EXPECT_EQ(kPlaceY, frame.y);
    EXPECT_TRUE(PumpUntil(window, rectIsTheFrame)) << Describe(rect, frame);
}

}  // namespace
