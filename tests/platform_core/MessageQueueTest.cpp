// The order in which the queue hands out messages, and the window events
// that become messages.
#include <gtest/gtest.h>
#include <thread>

#include "RecordingWindow.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/user32/User32.h"

namespace {

// Client size of the shown test window; the size reported on restoring is checked against it.
constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr UINT kTimerId = 100;
constexpr UINT kTimerPeriodMs = 10;
// Numbers from WM_USER up are left to programs, so this one cannot be mistaken for a system
// message.
constexpr UINT kPrivateMessage = WM_USER + 7;

// Empties the calling thread's queue and returns the message numbers in the order they came out.
// Messages other than WM_PAINT are only noted and never reach the window procedure. WM_PAINT has
// to be dispatched, because removing it does not validate the window: it would come back on every
// peek and the loop would not end.
std::vector<UINT> PeekAllMessageKinds()
{
    std::vector<UINT> kinds;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        kinds.push_back(msg.message);
        if (msg.message == WM_PAINT)
            DispatchMessageA(&msg);
    }
    return kinds;
}

// Runs each test on the virtual clock, so that timers fall due only when a test advances the time.
// The clock is switched before the window is created and switched back only after the window is
// gone, so the window never lives through a change of clock.
class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VellUseVirtualClock(true);
        window = std::make_unique<RecordingWindow>(0, kWidth, kHeight, true);
    }
    void TearDown() override
    {
        window.reset();
        VellUseVirtualClock(false);
    }

    std::unique_ptr<RecordingWindow> window;
};

// The posted message overtakes exposures pushed before it, since a paint is handed out only when
// no posted message waits. The three exposures merely mark the window as needing one paint.
TEST_F(MessageQueueTest, ExposuresCoalesceIntoOnePaintAfterPostedMessages)
{
    window->PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    window->PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PostMessageA(window->Handle(), kPrivateMessage, 1, 2);
    window->PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    std::vector<UINT> kinds = PeekAllMessageKinds();
    EXPECT_EQ(kinds, (std::vector<UINT>{kPrivateMessage, WM_PAINT}));
}

TEST_F(MessageQueueTest, PaintRepeatsUntilTheWindowIsValidated)
{
    InvalidateRect(window->Handle(), nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT)) << "not validated yet";
    ValidateRect(window->Handle(), nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, TimerComesOnlyWhenNothingElseWaitsAndOverdueTicksCoalesce)
{
    SetTimer(window->Handle(), kTimerId, kTimerPeriodMs, nullptr);
    // At 100 ms ten ticks of 10 ms are overdue, yet a single WM_TIMER comes, after both posted
    // messages. The next is due at 110 ms, so 9 ms more bring nothing and the last millisecond
    // brings it.
    VellAdvanceVirtualClock(kTimerPeriodMs * 10);
    PostMessageA(window->Handle(), kPrivateMessage, 0, 0);
    PostMessageA(window->Handle(), kPrivateMessage, 0, 0);
    std::vector<UINT> kinds = PeekAllMessageKinds();
    EXPECT_EQ(kinds, (std::vector<UINT>{kPrivateMessage, kPrivateMessage, WM_TIMER}));
    VellAdvanceVirtualClock(kTimerPeriodMs - 1);
    EXPECT_TRUE(PeekAllMessageKinds().empty()) << "the next tick is one period after the last";
    VellAdvanceVirtualClock(1);
    EXPECT_EQ(PeekAllMessageKinds(), (std::vector<UINT>{WM_TIMER}));
    KillTimer(window->Handle(), kTimerId);
    VellAdvanceVirtualClock(kTimerPeriodMs * 3);
    EXPECT_TRUE(PeekAllMessageKinds().empty());
}

TEST_F(MessageQueueTest, TimersSurviveTheTickCountWrapping)
{
    // The clock starts at 0xFFFFFFFA, and 10 ms later it has wrapped to 4. The unsigned difference
    // of the two is still 10, a full period, so the tick is due although the count is now smaller.
    VellSetVirtualClock(0xFFFFFFFFu - 5);
    SetTimer(window->Handle(), kTimerId, kTimerPeriodMs, nullptr);
    VellAdvanceVirtualClock(kTimerPeriodMs);
    EXPECT_EQ(PeekAllMessageKinds(), (std::vector<UINT>{WM_TIMER}));
    KillTimer(window->Handle(), kTimerId);
}

TEST_F(MessageQueueTest, NoRemovePeekLeavesTheMessage)
{
    PostMessageA(window->Handle(), kPrivateMessage, 3, 4);
    MSG msg;
    // The first peek only looks, the second takes the message, and the third shows that there was
    // just one copy.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    EXPECT_EQ(msg.lParam, LPARAM(4));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, WindowCloseBecomesWmClose)
{
    window->PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window->PumpAll();
    EXPECT_EQ(window->Messages({WM_CLOSE}).size(), 1u);
    EXPECT_TRUE(IsWindow(window->Handle())) << "the program decides what a close does";
}

TEST_F(MessageQueueTest, QuitRequestBecomesEndSessionForEveryTopLevelWindow)
{
    // This window has no SDL window behind it, and SDL_QUIT names no window, so the message has to
    // go to the program's own top-level windows. Pumping through one of them serves both, as they
    // share the thread's queue.
    RecordingWindow hidden(0, 0, 0, false);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PumpAll();
    ASSERT_EQ(window->Messages({WM_ENDSESSION}).size(), 1u);
    EXPECT_EQ(hidden.Messages({WM_ENDSESSION}).size(), 1u);
    EXPECT_EQ(window->Messages({WM_ENDSESSION})[0].wParam, WPARAM(TRUE));
}

TEST_F(MessageQueueTest, MinimiseAndRestoreBecomeSizeMessages)
{
    window->PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // A repeated minimise changes nothing and sends nothing: three events give two WM_SIZE
    // messages.
    window->PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    window->PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpAll();
    auto sizes = window->Messages({WM_SIZE});
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(sizes[1].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(sizes[1].lParam), kWidth);
    EXPECT_EQ(HIWORD(sizes[1].lParam), kHeight);
}

TEST_F(MessageQueueTest, FocusChangesBecomeActivationMessages)
{
    // Each change gives three messages, but not in mirrored order: on losing focus WM_ACTIVATE
    // comes before WM_ACTIVATEAPP, on gaining it after. The focus message comes last both times.
    window->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PumpAll();
    auto messages = window->Messages({WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[0].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(LOWORD(messages[0].wParam), WA_INACTIVE);
    EXPECT_EQ(messages[1].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(messages[1].wParam, WPARAM(FALSE));
    EXPECT_EQ(messages[2].message, UINT(WM_KILLFOCUS));
    EXPECT_EQ(messages[3].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(messages[3].wParam, WPARAM(TRUE));
    EXPECT_EQ(messages[4].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(LOWORD(messages[4].wParam), WA_ACTIVE);
    EXPECT_EQ(messages[5].message, UINT(WM_SETFOCUS));
}

TEST_F(MessageQueueTest, PostedMessagesOfADestroyedWindowAreDropped)
{
    RecordingWindow other(0, 0, 0, false);
    HWND handle = other.Handle();
    PostMessageA(handle, kPrivateMessage, 0, 0);
    // Destroying the window discards what was already queued for it, and posting to the dead
    // handle then fails instead of queueing.
    DestroyWindow(handle);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, handle, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(handle, kPrivateMessage, 0, 0));
}

TEST_F(MessageQueueTest, QuitMessageEndsGetMessage)
{
    PostMessageA(window->Handle(), kPrivateMessage, 0, 0);
    // The quit does not overtake the message posted before it. GetMessageA returns FALSE only on
    // WM_QUIT, whose wParam carries the exit code 3.
    PostQuitMessage(3);
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kPrivateMessage);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(MessageQueueTest, MessagesPostedFromOtherThreadsArriveInOrder)
{
    std::thread poster([this] {
        for (WPARAM i = 0; i < 100; ++i)
            PostMessageA(window->Handle(), kPrivateMessage, i, 0);
    });
    // With the poster finished, all 100 messages are queued before the pump starts, and the index
    // in wParam shows their order.
    poster.join();
    window->PumpAll();
    auto received = window->Messages({kPrivateMessage});
    ASSERT_EQ(received.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(received[i].wParam, i);
}

TEST(WindowTest, HiddenZeroSizeWindowHasNoScreenWindowAndKeepsUserData)
{
    // User data and the client rectangle belong to the window handle, so they work even where no
    // SDL window was created.
    RecordingWindow hidden(0, 0, 0, false);
    EXPECT_EQ(hidden.SdlId(), 0u);
    SetWindowLongPtrA(hidden.Handle(), GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(hidden.Handle(), GWLP_USERDATA), 1234);
    SetWindowLongPtrA(hidden.Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&hidden));
    EXPECT_FALSE(IsWindowVisible(hidden.Handle()));
    RECT client{};
    GetClientRect(hidden.Handle(), &client);
    EXPECT_EQ(client.right, 0);
}

TEST(WindowTest, RegisteredMessagesAreStableByNameWithoutRegardToCase)
{
    UINT first = RegisterWindowMessageA("NotifyWindowTest");
    // Registered messages start at 0xC000, above the WM_USER range. The check also rules out 0,
    // which reports failure.
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("notifywindowtest"), first);
    EXPECT_NE(RegisterWindowMessageA("NotifyOther"), first);
}

TEST(WindowTest, MoveWindowReportsTheNewPlaceAndSize)
{
    RecordingWindow window(0, kWidth, kHeight, true);
    // Asks for 210 x 120 at (50, 60). The client height must come out as the full 120, so no
    // caption or border is taken off. WM_MOVE is recorded without any pumping, as it is sent
    // during the call and not posted.
    MoveWindow(window.Handle(), 50, 60, kWidth + 10, kHeight + 20, FALSE);
    RECT rect{};
    GetWindowRect(window.Handle(), &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right - rect.left, kWidth + 10);
    GetClientRect(window.Handle(), &rect);
    EXPECT_EQ(rect.bottom, kHeight + 20);
    auto moves = window.Messages({WM_MOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
    WINDOWPLACEMENT placement{};
    GetWindowPlacement(window.Handle(), &placement);
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 50);
}

}  // namespace
