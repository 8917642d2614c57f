// A real window on a real X server receives input injected through XTest
// (xdotool), the way a person's mouse and keyboard reach it, and a click
// counts where the server says it happened, whatever SDL's own idea of the
// pointer is.
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform_core/RecordingWindow.h"
#include "X11PointerGrab.h"
#include "X11WindowId.h"
#include "platform/user32/SdlWindow.h"
#include "support/HelperStep.h"
#include "support/Patience.h"
#include "support/WindowPointer.h"
#include "support/XvfbServer.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr Uint32 kPumpPauseMs = 10;
const std::vector<UINT> kLeftButtonMessages = {WM_LBUTTONDOWN, WM_LBUTTONUP};

POINT PointOf(const RecordedMessage& message)
{
    return POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
}

class XvfbWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xdotool = XvfbServer::FindProgram("xdotool");
        if (xdotool.empty())
            GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
        VELL_START_XVFB_OR_SKIP(server);
        window = std::make_unique<RecordingWindow>(CS_DBLCLKS, kWidth, kHeight, true);
        ASSERT_NE(window->SdlId(), 0u) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        unsigned long x11Window = X11WindowIdOf(window->Handle());
        ASSERT_NE(x11Window, 0ul);
        windowId = std::to_string(x11Window);
        // The server maps the window before the pointer moves there.
        window->PumpAll();
        ASSERT_TRUE(Xdotool({"windowmap", "--sync", windowId}));
    }
    void TearDown() override
    {
        window.reset();
        server.Stop();
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kEventPatience;
        while (std::chrono::steady_clock::now() < end) {
            window->PumpAll();
            if (done())
                return true;
            SDL_Delay(kPumpPauseMs);
        }
        return false;
    }
    bool PumpUntilAllOf(const std::vector<UINT>& kinds)
    {
        return PumpUntil([&] {
            bool all = true;
            for (UINT kind : kinds)
                all = all && !window->Messages({kind}).empty();
            return all;
        });
    }
    // Runs xdotool with the words under the tools' time limit; a run that
    // fails says so in the test's output, with what xdotool answered.
    bool Xdotool(const std::vector<std::string>& words)
    {
        std::vector<std::string> tool = {"xdotool"};
        tool.insert(tool.end(), words.begin(), words.end());
        HelperStep step("xdotool " + words.front());
        return step.Run(tool) || step.GiveUp("xdotool did not do it");
    }
    // Moves the pointer to a point of the window's client area.
    bool MovePointerTo(POINT client)
    {
        ClientToScreen(window->Handle(), &client);
        return ::MovePointerTo(client.x, client.y);
    }
    void ExpectEveryMessageAt(const std::vector<UINT>& kinds, POINT at)
    {
        for (const RecordedMessage& message : window->Messages(kinds)) {
            EXPECT_EQ(PointOf(message).x, at.x) << "message " << message.message;
            EXPECT_EQ(PointOf(message).y, at.y) << "message " << message.message;
        }
    }

    XvfbServer server;
    std::string xdotool;
    std::unique_ptr<RecordingWindow> window;
    std::string windowId;
};

TEST_F(XvfbWindowTest, InjectedClickAndKeyArriveAsWindowsMessages)
{
    ASSERT_TRUE(MovePointerTo(POINT{40, 30}));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", windowId}));
    ASSERT_TRUE(Xdotool({"key", "a"}));
    ASSERT_TRUE(PumpUntilAllOf({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR}));

    auto down = window->Messages({WM_LBUTTONDOWN})[0];
    EXPECT_EQ(GET_X_LPARAM(down.lParam), 40);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), 30);
    EXPECT_EQ(window->Messages({WM_KEYDOWN})[0].wParam, WPARAM('A'));
    EXPECT_EQ(window->Messages({WM_CHAR})[0].wParam, WPARAM('a'));
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(WindowFromPoint(cursor), window->Handle());
}

// The pointer rests in the window, another client holds it for a while and
// lets it go at another spot of the window; the click that follows, with no
// move between, is where it was made, not where the pointer left from.
TEST_F(XvfbWindowTest, AClickAfterAnotherClientHeldThePointerIsWhereItWasMade)
{
    const POINT leftFrom{40, 30}, clickedAt{150, 100};
    ASSERT_TRUE(MovePointerTo(leftFrom));
    ASSERT_TRUE(PumpUntil([&] {
        auto moves = window->Messages({WM_MOUSEMOVE});
        return !moves.empty() && PointOf(moves.back()).x == leftFrom.x &&
               PointOf(moves.back()).y == leftFrom.y;
    }));
    {
        X11PointerGrab grab;
        ASSERT_TRUE(grab.Held());
        ASSERT_TRUE(MovePointerTo(clickedAt));
    }
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(PumpUntilAllOf(kLeftButtonMessages));
    ExpectEveryMessageAt(kLeftButtonMessages, clickedAt);
}

// A drag leaves the window and ends outside before the program has seen its
// press; the program then takes the mouse and lets it go again, as it does
// when it handles the press and the release. The pointer then jumps back
// into the window and clicks: the click reaches the window, where it was
// made.
TEST_F(XvfbWindowTest, AClickAfterADragEndedOutsideTheWindowIsWhereItWasMade)
{
    const POINT pressedAt{100, 75}, releasedAt{kWidth + 50, 75}, clickedAt{40, 120};
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", windowId}));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window->Handle(); }));
    ASSERT_TRUE(MovePointerTo(pressedAt));
    ASSERT_TRUE(PumpUntilAllOf({WM_MOUSEMOVE}));
    POINT outside = releasedAt;
    ClientToScreen(window->Handle(), &outside);
    ASSERT_TRUE(Xdotool({"mousedown", "1", "mousemove", "--sync", std::to_string(outside.x),
                         std::to_string(outside.y), "mouseup", "1"}));
    ASSERT_TRUE(PumpUntilAllOf(kLeftButtonMessages));
    SetCapture(window->Handle());
    // The program looks at the server while it holds the mouse.
    SDL_PumpEvents();
    ReleaseCapture();
    window->PumpAll();
    window->Clear();
    ASSERT_TRUE(MovePointerTo(clickedAt));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(PumpUntilAllOf(kLeftButtonMessages));
    ExpectEveryMessageAt({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}, clickedAt);
}

}  // namespace
