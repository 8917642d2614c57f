// Under a window manager a window's rectangle is the outer one, the
// manager's frame included, as a program expects of GetWindowRect and
// MoveWindow: the rectangle it reads is where the frame is, and a place it
// moves the window to is where the frame goes. AdjustWindowRect adds that
// frame, and the sizes given and read are outer ones too, so the client
// area stays what the program meant.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "X11RootWatch.h"
#include "X11SilentManager.h"
#include "X11WindowId.h"
#include "platform/user32/SdlWindow.h"
#include "platform_core/RecordingWindow.h"
#include "support/Patience.h"
#include "support/TestFolder.h"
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

std::string Describe(const TopLevelWindow& window)
{
    return std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
           std::to_string(window.x) + "+" + std::to_string(window.y);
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
    MoveWindow(window.Handle(), kPlaceX, kPlaceY, rect.right - rect.left, rect.bottom - rect.top,
               FALSE);
    ASSERT_TRUE(PumpUntil(window, [&] {
        return FindOuterWindow(kTitle, &frame) && (frame.x != framed.x || frame.y != framed.y);
    })) << Describe(rect, frame);
    EXPECT_EQ(kPlaceX, frame.x);
    EXPECT_EQ(kPlaceY, frame.y);
    EXPECT_TRUE(PumpUntil(window, rectIsTheFrame)) << Describe(rect, frame);
}

// The frame around the window and the window itself, once a manager that
// runs has taken the window in, or as soon as it shows where none runs.
bool PumpUntilShown(RecordingWindow& window, bool framed, TopLevelWindow* frame,
                    TopLevelWindow* client)
{
    return PumpUntil(window, [&] {
        return FindOuterWindow(kTitle, frame) && FindClientWindow(kTitle, client) &&
               (frame->id != client->id) == framed;
    });
}

struct DesktopCase {
    const char* name;
    bool windowManager;
};

const DesktopCase kDesktopCases[] = {
    {"WithoutAWindowManager", false},
    {"UnderAWindowManager", true},
};

class AdjustedWindowTest : public ::testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override
    {
        if (XvfbServer::FindProgram("xwininfo").empty())
            GTEST_SKIP() << "xwininfo is not installed (Debian package x11-utils)";
        VELL_START_XVFB_OR_SKIP(server);
        // Up before the window: one shown while it starts may never be mapped.
        if (GetParam().windowManager)
            VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    }

    XvfbServer server;
    WindowManager manager;
};

TEST_P(AdjustedWindowTest, GetsTheFrameAdjustWindowRectAddedAndExactlyTheClientAskedFor)
{
    RECT outer{0, 0, kWidth, kHeight};
    ASSERT_TRUE(AdjustWindowRect(&outer, RecordingWindow::kStyle, FALSE));
    RecordingWindow window(0, outer.right - outer.left, outer.bottom - outer.top, true);
    TopLevelWindow frame, client;
    ASSERT_TRUE(PumpUntilShown(window, GetParam().windowManager, &frame, &client))
        << "frame " << Describe(frame) << ", client " << Describe(client);

    EXPECT_EQ(outer.right - outer.left, frame.width);
    EXPECT_EQ(outer.bottom - outer.top, frame.height);
    EXPECT_EQ(-outer.left, client.x - frame.x);
    EXPECT_EQ(-outer.top, client.y - frame.y);
    EXPECT_EQ(kWidth, client.width);
    EXPECT_EQ(kHeight, client.height);
    RECT area{};
    ASSERT_TRUE(GetClientRect(window.Handle(), &area));
    EXPECT_EQ(kWidth, area.right);
    EXPECT_EQ(kHeight, area.bottom);
}

std::string DesktopCaseName(const ::testing::TestParamInfo<DesktopCase>& info)
{
    return info.param.name;
}

void PrintTo(const DesktopCase& desktop, std::ostream* out)
{
    *out << desktop.name;
}

INSTANTIATE_TEST_SUITE_P(Table, AdjustedWindowTest, ::testing::ValuesIn(kDesktopCases),
                         DesktopCaseName);

// Where no window manager runs, asking for the frame costs the program
// nothing: the window made to ask whether one runs is the window it makes
// next, and no connection to the server is opened for the question.
TEST(WindowFrame, WithoutAManagerAskingMakesNoWindowOfItsOwnAndOpensNoConnection)
{
    if (XvfbServer::FindProgram("xwininfo").empty())
        GTEST_SKIP() << "xwininfo is not installed (Debian package x11-utils)";
    XvfbServer server;
    TestFolder folder("window_frame_connections");
    server.LogConnections(folder.Path("connections.log"));
    VELL_START_XVFB_OR_SKIP(server);
    ASSERT_TRUE(VellEnsureSdlVideo());
    X11RootWatch creations;
    ASSERT_TRUE(creations.Watching());
    const int connections = server.ConnectionsFrom(getpid());

    RECT outer{0, 0, kWidth, kHeight};
    ASSERT_TRUE(AdjustWindowRect(&outer, RecordingWindow::kStyle, FALSE));
    RecordingWindow window(0, outer.right - outer.left, outer.bottom - outer.top, true);
    TopLevelWindow frame, client;
    ASSERT_TRUE(PumpUntilShown(window, false, &frame, &client))
        << "frame " << Describe(frame) << ", client " << Describe(client);

    EXPECT_EQ(std::vector<unsigned long>{X11WindowIdOf(window.Handle())}, creations.Made());
    EXPECT_EQ(connections, server.ConnectionsFrom(getpid()));
    EXPECT_EQ(kWidth, client.width);
    EXPECT_EQ(kHeight, client.height);
}

// The two ways a program places a window's outer rectangle.
struct PlacingCase {
    const char* name;
    BOOL (*place)(HWND window, const RECT& outer);
};

const PlacingCase kPlacingCases[] = {
    {"MoveWindow",
     [](HWND window, const RECT& outer) {
         return MoveWindow(window, outer.left, outer.top, outer.right - outer.left,
                           outer.bottom - outer.top, TRUE);
     }},
    {"SetWindowPos",
     [](HWND window, const RECT& outer) {
         return SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
     }},
};

class WindowRectGivenBackTest : public ::testing::TestWithParam<PlacingCase> {};

TEST_P(WindowRectGivenBackTest, KeepsTheFrameAndTheClientSizeWhereverItGoes)
{
    if (XvfbServer::FindProgram("xwininfo").empty())
        GTEST_SKIP() << "xwininfo is not installed (Debian package x11-utils)";
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    WindowManager manager;
    VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
    RecordingWindow window(0, kWidth, kHeight, true);
    TopLevelWindow frame, client;
    ASSERT_TRUE(PumpUntilShown(window, true, &frame, &client))
        << "frame " << Describe(frame) << ", client " << Describe(client);
    RECT read{};
    ASSERT_TRUE(GetWindowRect(window.Handle(), &read));
    RECT clientArea{};
    ASSERT_TRUE(GetClientRect(window.Handle(), &clientArea));
    const TopLevelWindow frameBefore = frame, clientBefore = client;

    const RECT given{kPlaceX, kPlaceY, kPlaceX + read.right - read.left,
                     kPlaceY + read.bottom - read.top};
    ASSERT_TRUE(GetParam().place(window.Handle(), given));
    RECT rect{};
    ASSERT_TRUE(PumpUntil(window,
                          [&] {
                              return FindOuterWindow(kTitle, &frame) && frame.x == kPlaceX &&
                                     frame.y == kPlaceY && FindClientWindow(kTitle, &client) &&
                                     GetWindowRect(window.Handle(), &rect) &&
                                     rect.left == kPlaceX && rect.top == kPlaceY;
                          }))
        << "frame " << Describe(frame) << ", window rect " << Describe(rect, frame);

    EXPECT_EQ(frameBefore.width, frame.width);
    EXPECT_EQ(frameBefore.height, frame.height);
    EXPECT_EQ(clientBefore.width, client.width);
    EXPECT_EQ(clientBefore.height, client.height);
    EXPECT_EQ(given.right, rect.right);
    EXPECT_EQ(given.bottom, rect.bottom);
    RECT area{};
    ASSERT_TRUE(GetClientRect(window.Handle(), &area));
    EXPECT_EQ(clientArea.right, area.right);
    EXPECT_EQ(clientArea.bottom, area.bottom);
}

std::string PlacingCaseName(const ::testing::TestParamInfo<PlacingCase>& info)
{
    return info.param.name;
}

void PrintTo(const PlacingCase& placing, std::ostream* out)
{
    *out << placing.name;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowRectGivenBackTest, ::testing::ValuesIn(kPlacingCases),
                         PlacingCaseName);

// A manager that says it answers frame requests but has stopped answering
// holds up the first window of each kind for a bounded wait (two seconds)
// only: AdjustWindowRect then gives up on it and counts no frame, where a
// hang would hold the program up for good.
TEST(WindowFrame, AManagerThatNeverAnswersHoldsAWindowUpOnlyForABoundedWait)
{
    XvfbServer server;
    VELL_START_XVFB_OR_SKIP(server);
    X11SilentManager manager;
    ASSERT_TRUE(manager.Holds());

    RECT outer{0, 0, kWidth, kHeight};
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(AdjustWindowRect(&outer, RecordingWindow::kStyle, FALSE));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    EXPECT_LT(waited.count(), kEventPatienceMs);
    EXPECT_EQ(0, outer.left);
    EXPECT_EQ(0, outer.top);
    EXPECT_EQ(kWidth, outer.right);
    EXPECT_EQ(kHeight, outer.bottom);
}

}  // namespace
