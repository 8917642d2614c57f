// The window messages queued for the next update: repeated timers, nothing
// after a close or in a popup, Alt+Enter, Ctrl+Alt+D, muting while minimized,
// and mute counts that nest.
#include <gtest/gtest.h>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"

using namespace Vell;

namespace {

// Records display-mode changes instead of re-creating a window.
class QueueApp : public VellAppBase {
public:
    int modeChanges = 0;
    bool lastWindowed = true;

    void ChangeDisplayMode(bool windowed) override
    {
        modeChanges++;
        lastWindowed = windowed;
    }
};

// Only a non-null value to compare with; there is no window behind it. Tests that store it in
// mHWnd set that back to nullptr before the fixture destroys the application.
HWND FakeWindow()
{
    return (HWND)(uintptr_t)0x1234;
}

class InputQueueTest : public ::testing::Test {
protected:
    // Calls the handler directly, so a message is queued but not acted on until a test calls
    // DispatchQueuedMessages.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return app.HandleWindowMessage(FakeWindow(), message, wParam, lParam);
    }
    QueueApp app;
};

TEST_F(InputQueueTest, TimerMessagesDuringOneUpdateLeaveOneInTheQueue)
{
    for (int i = 0; i < 10; i++)
        Send(WM_TIMER, 100);
    ASSERT_EQ(1u, app.mMessageQueue.size());
    EXPECT_EQ((UINT)WM_TIMER, app.mMessageQueue.front().message);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    // The mouse move now stands between the two timers, so this one is kept as well: timer, move,
    // timer makes 3.
    Send(WM_TIMER, 100);
    EXPECT_EQ(3u, app.mMessageQueue.size());
}

TEST_F(InputQueueTest, NothingIsQueuedAfterAClose)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_CLOSE);
    Send(WM_KEYDOWN, 'B');
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    ASSERT_EQ(2u, app.mMessageQueue.size());
    EXPECT_EQ((UINT)WM_CLOSE, app.mMessageQueue.back().message);
}

TEST_F(InputQueueTest, AltEnterTogglesFullScreenAndClearsHeldKeys)
{
    Send(WM_SYSKEYDOWN, VK_MENU);
    // The queued Alt key-down has not been dispatched, so the widget manager does not know of it
    // yet; the held key is set by hand to give the toggle something to clear.
    app.mWidgetManager->mKeyDown[VK_MENU] = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    EXPECT_EQ(1, app.modeChanges);
    EXPECT_FALSE(app.lastWindowed);
    EXPECT_FALSE(app.mAltDown);
    EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_MENU]);
    // The Alt key-down stays queued; the Enter is taken back out.
    ASSERT_EQ(1u, app.mMessageQueue.size());
    EXPECT_EQ((WPARAM)VK_MENU, app.mMessageQueue.front().wParam);
}

// After a close the Enter is not queued, so taking back the last entry without checking what it is
// would remove the WM_CLOSE and the window would stay open.
TEST_F(InputQueueTest, AltEnterAfterACloseKeepsTheClose)
{
    Send(WM_CLOSE);
    Send(WM_SYSKEYDOWN, VK_RETURN);
    ASSERT_EQ(1u, app.mMessageQueue.size());
    EXPECT_EQ((UINT)WM_CLOSE, app.mMessageQueue.front().message);
}

TEST_F(InputQueueTest, AltEnterDoesNothingOnceAModeWasRefused)
{
    app.mWindowedImpossible = true;
    Send(WM_SYSKEYDOWN, VK_RETURN);
    EXPECT_EQ(0, app.modeChanges);
}

TEST_F(InputQueueTest, AltWithOtherKeysIsSwallowedButStillQueued)
{
    // A result of 0 tells Windows the message was handled, which keeps Alt+X from its default
    // system-key processing.
    EXPECT_EQ(0, Send(WM_SYSKEYDOWN, 'X'));
    EXPECT_EQ(1u, app.mMessageQueue.size());
}

TEST_F(InputQueueTest, NothingIsQueuedDuringAPopup)
{
    app.mInPopup = true;
    Send(WM_KEYDOWN, 'A');
    EXPECT_TRUE(app.mMessageQueue.empty());
}

TEST_F(InputQueueTest, DispatchHandsOneMessageAtATime)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYUP, 'A');
    // With true a single message is handed on, and the result says whether more are waiting: true
    // after the key-down, false after the key-up that empties the queue.
    EXPECT_TRUE(app.DispatchQueuedMessages(true));
    EXPECT_TRUE(app.mWidgetManager->mKeyDown['A']);
    EXPECT_FALSE(app.DispatchQueuedMessages(true));
    EXPECT_FALSE(app.mWidgetManager->mKeyDown['A']);
}

TEST_F(InputQueueTest, DispatchedCloseOfTheMainWindowShutsDown)
{
    // The message must carry the same handle as mHWnd to count as the main window's close.
    app.mHWnd = FakeWindow();
    Send(WM_CLOSE);
    app.DispatchQueuedMessages(true);
    EXPECT_TRUE(app.mWindowClosed);
    EXPECT_TRUE(app.mShuttingDown);
    app.mHWnd = nullptr;
}

TEST_F(InputQueueTest, ControlAltDTogglesTheDebugKeys)
{
    // Control and Alt are read from the widget manager's held keys, so they are set there
    // directly. They stay held, and the second D switches the debug keys back off.
    app.mWidgetManager->mKeyDown[VK_CONTROL] = true;
    app.mWidgetManager->mKeyDown[VK_MENU] = true;
    Send(WM_KEYDOWN, 'D');
    app.DispatchQueuedMessages(false);
    EXPECT_TRUE(app.mDebugKeysEnabled);
    Send(WM_KEYDOWN, 'D');
    app.DispatchQueuedMessages(false);
    EXPECT_FALSE(app.mDebugKeysEnabled);
}

TEST_F(InputQueueTest, MinimizingMutesAutomaticallyAndRestoringUnmutes)
{
    app.mHWnd = FakeWindow();
    app.mActive = true;
    Send(WM_SIZE, SIZE_MINIMIZED);
    app.DispatchQueuedMessages(false);
    EXPECT_TRUE(app.mMinimized);
    EXPECT_FALSE(app.mHasFocus);
    // Once for minimizing, once for the focus lost with it.
    EXPECT_EQ(2, app.mMuteCount);
    // Both mutes are counted as automatic, which lets the restore lift both and bring mMuteCount
    // from 2 to 0.
    EXPECT_EQ(2, app.mAutoMuteCount);
    Send(WM_SIZE, SIZE_RESTORED);
    app.DispatchQueuedMessages(false);
    EXPECT_FALSE(app.mMinimized);
    EXPECT_TRUE(app.mHasFocus);
    EXPECT_EQ(0, app.mMuteCount);
    app.mHWnd = nullptr;
}

TEST(VolumeTest, MuteCountsNestAndKeepTheStoredLevels)
{
    VellAppBase app;
    app.SetMusicLevel(0.5);
    app.Silence(false);
    app.Silence(true);
    app.Unsilence(false);
    // The total has gone 1, 2, 1, so one mute is still in force; the Unsilence(true) below brings
    // it to 0.
    EXPECT_TRUE(app.IsSilenced());
    // Silencing leaves the stored level alone. 0.5 is exact in binary, so a plain equality check
    // is enough.
    EXPECT_EQ(0.5, app.MusicLevel());
    app.Unsilence(true);
    EXPECT_FALSE(app.IsSilenced());
    app.Unsilence(false);  // at 0: no count changes
    EXPECT_EQ(0, app.mMuteCount);
    EXPECT_EQ(0, app.mAutoMuteCount);
}

}  // namespace
