// The main window, its window procedure, the input queue and its dispatch
// to the widget manager, focus state, cursors and the clipboard.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// Carries window messages from Windows to the widget manager in two stages, and handles the main
// window, focus, cursors, clipboard and screensaver rules around that path. MainWindowProc finds
// the application in the window's user data and calls HandleWindowMessage, which answers some
// messages at once and puts input into mMessageQueue. DispatchQueuedMessages later takes them out
// in order and routes them to widgets. CreateMainWindow must store the application pointer before
// a window's messages can reach it. Activation is noted on arrival in mActive, but its effects
// wait for the dispatch stage.
const int kVirtualKeyCount = 255;
const DWORD kSteadyTickGapMs = 500;
const DWORD kBrowseSettleMs = 5000;
const DWORD kBrowseDoneInactiveMs = 8000;
const DWORD kBrowseFailedActiveMs = 12000;
const int kWindowMargin = 4;
const int kFirstWindowPos = 64;
const double kCentreHeightShare = 0.382;
const UINT_PTR kUpdateTimerId = 100;
const int kWheelDelta = 120;
const DWORD kScreenSaverGraceMs = 1000;
const int kScreenSaverMovesAllowed = 3;
const char* const kWrongDepthText = "Please set your desktop color depth to 16 bit.";
const char* const kDisplayFailedText = "Failed to initialize DirectDraw: ";

// Tick of the last monitor-power command; the screen-saver rules ignore
// activity right after it.
DWORD gMonitorPowerTick = 0;

// Shared by successive calls of ScreenSaverFilter. Once disabled is set, the filter lets every
// message through for the rest of the run.
struct ScreenSaverState {
    bool disabled = false;
    bool created = false;
    POINT lastCursor = {0, 0};
    int moveCount = 0;
};
ScreenSaverState gScreenSaver;

bool IsKeyDownMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsKeyUpMessage(UINT message)
{
    return message == WM_KEYUP || message == WM_SYSKEYUP;
}

// Decides which messages wait for DispatchOneMessage instead of being handled on arrival. A
// message added here also needs a case there, or it is queued and then dropped without effect.
bool IsQueuedMessage(UINT message)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATEAPP:
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// Relies on the mouse messages having consecutive numbers. The range starts at WM_MOUSEMOVE, so
// plain moves count as well, and it ends before the wheel message.
bool IsMouseButtonMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
}

// Builds one 32 x 32 cursor mask: rows 4 to 25 from the table, the rest as
// given by the transparent fill.
void FillCursorMask(BYTE* mask, const DWORD* rows, BYTE fill)
{
    const int kRowBytes = 4;
    const int kFirstRow = 4;
    const int kRows = 22;
    // One bit per pixel makes 32 / 8 = 4 bytes a row and 128 bytes a mask, the size of the buffers
    // in MakeCursor. A smaller buffer would be overrun.
    std::memset(mask, fill, 32 * kRowBytes);
    for (int row = 0; row < kRows; row++) {
        DWORD word = rows[row];
        BYTE* out = mask + (kFirstRow + row) * kRowBytes;
        // The highest byte goes first, because the leftmost pixel is the top bit of the first
        // byte. A word of 0x12345678 is stored as 12 34 56 78, whatever the machine's byte order.
        out[0] = (BYTE)(word >> 24);
        out[1] = (BYTE)(word >> 16);
        out[2] = (BYTE)(word >> 8);
        out[3] = (BYTE)word;
    }
}

const DWORD kHandAnd[22] = {0xFFE7FFFF, 0xFFC3FFFF, 0xFFC3FFFF, 0xFFC3FFFF, 0xFFC3FFFF, 0xFFC0FFFF,
                            0xFFC01FFF, 0xFFC007FF, 0xFFC003FF, 0xFC4001FF, 0xFC0001FF, 0xFC0001FF,
                            0xFC0001FF, 0xFF0001FF, 0xFF0001FF, 0xFF8001FF, 0xFF8003FF, 0xFFC003FF,
                            0xFFC003FF, 0xFFE007FF, 0xFFE007FF, 0xFFE007FF};
const DWORD kHandXor[22] = {0x00000000, 0x00180000, 0x00180000, 0x00180000, 0x00180000, 0x00180000,
                            0x001B0000, 0x001B6000, 0x001B6800, 0x001B6C00, 0x019FEC00, 0x01DFFC00,
                            0x00DFFC00, 0x005FFC00, 0x007FFC00, 0x003FFC00, 0x003FF800, 0x001FF800,
                            0x001FF800, 0x000FF000, 0x000FF000, 0x00000000};
const DWORD kDraggingAnd[22] = {
    0xFFFE7FFF, 0xFFFC0FFF, 0xFFF007FF, 0xFFE001FF, 0xFFE000FF, 0xFFE000FF, 0xFFE000FF, 0xFFE000FF,
    0xFE6000FF, 0xFC2000FF, 0xFC0000FF, 0xFE0000FF, 0xFE0000FF, 0xFF0000FF, 0xFF8000FF, 0xFF8001FF,
    0xFFC001FF, 0xFFE001FF, 0xFFF003FF, 0xFFF803FF, 0xFFF803FF, 0xFFF803FF};
const DWORD kDraggingXor[22] = {
    0x00000000, 0x00018000, 0x0001B000, 0x000DB000, 0x000DB600, 0x000DB600, 0x000DB600, 0x000DB600,
    0x000DB600, 0x018DB600, 0x01CFFE00, 0x00EFFE00, 0x00FFFE00, 0x007FFE00, 0x003FFE00, 0x003FFC00,
    0x001FFC00, 0x000FFC00, 0x0007F800, 0x0003F800, 0x0003F800, 0x00000000};

HCURSOR MakeCursor(int hotX, int hotY, const DWORD* andRows, const DWORD* xorRows)
{
    BYTE andMask[128];
    BYTE xorMask[128];
    // A pixel with AND bit 1 and XOR bit 0 leaves the screen unchanged, so these two fill values
    // make the rows outside the tables transparent.
    FillCursorMask(andMask, andRows, 0xFF);
    FillCursorMask(xorMask, xorRows, 0x00);
    return CreateCursor(gHInstance, hotX, hotY, 32, 32, andMask, xorMask);
}

}  // namespace

void CreateCustomCursors(VellAppBase* app)
{
    app->mHandCursor = MakeCursor(11, 4, kHandAnd, kHandXor);
    app->mDraggingCursor = MakeCursor(15, 10, kDraggingAnd, kDraggingXor);
}

void DestroyCustomCursors(VellAppBase* app)
{
    if (app->mHandCursor != nullptr)
        DestroyCursor(app->mHandCursor);
    if (app->mDraggingCursor != nullptr)
        DestroyCursor(app->mDraggingCursor);
    // Cleared so that a second call does not destroy the same handles again.
    app->mHandCursor = nullptr;
    app->mDraggingCursor = nullptr;
}

// ---------------------------------------------------------------------------
// Main window and display creation

void VellAppBase::CreateMainWindow()
{
    if (mHWnd != nullptr) {
        // The pointer is removed first, so that messages sent during destruction go to the default
        // procedure and cannot reach the queue or start a shutdown.
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
        if (mWidgetManager != nullptr)
            mWidgetManager->mScreenImage = nullptr;
    }

    // Demo playback gets a framed window even when full screen is chosen. mWindowed holds the
    // choice, while mDisplayWindowed records what was really created.
    if (!mWindowed && !mPlaying) {
        mHWnd = CreateWindowExA(WS_EX_TOPMOST, "MainWindow", mTitle.c_str(), WS_POPUP | WS_VISIBLE,
                                0, 0, mWidth, mHeight, nullptr, nullptr, gHInstance, nullptr);
        mDisplayWindowed = false;
    } else {
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        RECT outer = {0, 0, mWidth, mHeight};
        // Grows the client rectangle by the frame and caption. If the frame adds 3 pixels on each
        // side, a width of 640 becomes -3 to 643, so outerWidth is 646.
        AdjustWindowRect(&outer, style, FALSE);
        int outerWidth = outer.right - outer.left;
        int outerHeight = outer.bottom - outer.top;
        RECT work = {0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // A value of -1 means that no position is stored. The window is then created at a
        // provisional place and moved to its final one below.
        if (mPreferredX == -1) {
            mHWnd = CreateWindowExA(0, "MainWindow", mTitle.c_str(), style, kFirstWindowPos,
                                    kFirstWindowPos, outerWidth, outerHeight, nullptr, nullptr,
                                    gHInstance, nullptr);
            int x = work.left + (work.right - work.left - outerWidth) / 2;
            // Less than half of the spare height goes above the window, so it sits a little over
            // the centre. With 400 spare pixels, (int)(400 * 0.382) leaves 152 above and 248
            // below.
            int y = work.top + (int)((work.bottom - work.top - outerHeight) * kCentreHeightShare);
            MoveWindow(mHWnd, x, y, outerWidth, outerHeight, FALSE);
        } else {
            // The stored place is compared, never summed: a damaged settings
            // file may hold any number, and x + width could overflow.
            int x = std::max(mPreferredX, (int)work.left + kWindowMargin);
            int y = std::max(mPreferredY, (int)work.top + kWindowMargin);
            // Keeps the right edge inside the work area. With a right edge at 1920 and an outer
            // width of 806, a stored 5000 becomes 1920 - 4 - 806 = 1110. For a window wider than
            // the work area this limit wins over the left margin.
            if (x >= work.right - kWindowMargin - outerWidth)
                x = work.right - kWindowMargin - outerWidth;
            if (y >= work.bottom - kWindowMargin - outerHeight)
                y = work.bottom - kWindowMargin - outerHeight;
            mHWnd = CreateWindowExA(0, "MainWindow", mTitle.c_str(), style, x, y, outerWidth,
                                    outerHeight, nullptr, nullptr, gHInstance, nullptr);
        }
        mDisplayWindowed = true;
    }
    // Set only after creation, so messages sent while the window was being created took the null
    // path in MainWindowProc.
    SetWindowLongPtrA(mHWnd, GWLP_USERDATA, (LONG_PTR)this);

    // The display object is created once and reused when the window is rebuilt, so the stored 3D
    // choice is read only that first time.
    if (mDDInterface == nullptr) {
        mDDInterface = new DDInterface(this);
        bool is3D = false;
        // A stored value, whether true or false, replaces the automatic choice. If none is stored,
        // the flags keep their earlier values.
        if (RegReadBool("Is3D", is3D)) {
            if (mAutoEnable3D) {
                mAutoEnable3D = false;
                mTest3D = true;
            }
            if (is3D)
                mTest3D = true;
            mDDInterface->mIs3D = is3D;
        }
    }

    PreDisplayResetHook();
    ReleaseImageSurfaces();
    int result = mDDInterface->Init(mHWnd, mDisplayWindowed);
    NoteDisplayMode();
    // No hardware self-test runs in this build, so no fresh result ever
    // clears the stored 3D choice.

    if (mDisplayWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        // With full screen already known to fail, neither mode is left and the program ends.
        // Otherwise the failure is remembered, which also turns off Alt+Enter in
        // QueueWindowMessage.
        if (mFullScreenImpossible) {
            ShowFatalPopup(kWrongDepthText);
            RestoreAndExit(1);
        }
        mWindowedImpossible = true;
        ChangeDisplayMode(false);
        return;
    }
    if (!mDisplayWindowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL ||
                              result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mFullScreenImpossible = true;
        ChangeDisplayMode(true);
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        Switch3D(false, true);
        return;
    } else if (result != DDInterface::RESULT_OK) {
        // A failure while 3D is in use gets another try without it. The error becomes fatal only
        // when 3D was already off.
        if (Uses3D()) {
            Switch3D(false, true);
            return;
        }
        ShowFatalPopup(kDisplayFailedText + DDInterface::ResultName(result) + " " +
                       mDDInterface->mErrorString);
        RestoreAndExit(1);
    }

    // A rebuilt window is not minimized, so the state set by NoteMinimized is undone here,
    // including its muting.
    if (mMinimized) {
        if (mMuteWhenInactive)
            Unsilence(true);
        mMinimized = false;
        UpdateFocusState();
    }
    AttachScreenImage();
    // The WM_TIMER messages from this timer drive DispatchTimerTick, which watches the mouse and
    // any pending browse.
    SetTimer(mHWnd, kUpdateTimerId, (UINT)mUpdatePeriod, nullptr);
}

// ---------------------------------------------------------------------------
// Window procedure

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    VellAppBase* app = (VellAppBase*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    // The screensaver rules see a message before the application does. When the filter returns
    // true the message is finished, and its result goes straight back to Windows.
    if (app != nullptr && app->mScreensaverMode) {
        LRESULT result = 0;
        if (ScreenSaverFilter(hwnd, message, wParam, lParam, &result))
            return result;
    }
    if (app == nullptr) {
        if (message == WM_DESTROY)
            OutputDebugStringA(FormatString("DESTROYED HWND: %d\r\n", (int)(intptr_t)hwnd).c_str());
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return app->HandleWindowMessage(hwnd, message, wParam, lParam);
}

LRESULT VellAppBase::HandleWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        OutputDebugStringA(FormatString("DESTROYED HWND: %d\r\n", (int)(intptr_t)hwnd).c_str());
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT:
        if (mInitialized && !mHidden) {
            PAINTSTRUCT paint;
            // BeginPaint marks the area as painted even when no frame is presented. Without it
            // Windows would keep sending WM_PAINT.
            BeginPaint(hwnd, &paint);
            if (mMainLoopRunning)
                PresentFrame(nullptr);
            EndPaint(hwnd, &paint);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // A nonzero result tells Windows that the background is done, so it is not filled before
        // each frame.
        return 1;
    case WM_SETCURSOR:
        if (!mHidden)
            ApplyCursor();
        // Reporting the message as handled keeps Windows from putting its own cursor back over the
        // one ApplyCursor chose.
        return 1;
    case WM_ENDSESSION:
        BeginShutdown();
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCLBUTTONDOWN: {
        // When the title bar is dragged, this call returns only after the button is released.
        // Timing is reset afterwards, so that the pause is not taken for lag.
        LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        ResetTiming(false);
        return result;
    }
    case WM_SYSCHAR:
        if (AltKeyHandled((int)wParam))
            return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSCOMMAND: {
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing.
        WPARAM command = wParam & 0xFFF0;
        if (command == SC_MONITORPOWER) {
            gMonitorPowerTick = GetTickCount();
            if (mAllowMonitorPowerOff && mLoadingCompleteHandled)
                return DefWindowProcA(hwnd, message, wParam, lParam);
            return 0;
        }
        if (command == SC_SCREENSAVE) {
            // Returning 0 keeps the system screen saver from starting while the program is loading
            // or has the full screen.
            if (mLoadingCompleteHandled && mDisplayWindowed)
                return DefWindowProcA(hwnd, message, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    default:
        break;
    }

    // The flag is updated on arrival, while the focus changes wait until the queued message is
    // dispatched. Activation is ignored during playback.
    if (message == WM_ACTIVATEAPP && !mPlaying && hwnd == mHWnd)
        mActive = wParam != 0;
    if (IsQueuedMessage(message))
        return QueueWindowMessage(hwnd, message, wParam, lParam);

    // The zero test matters when the number was never registered: mNotifyMessage is then 0, and a
    // WM_NULL message would match it.
    if (mNotifyMessage != 0 && message == mNotifyMessage) {
        if (mHWnd != nullptr) {
            if (IsIconic(mHWnd))
                ShowWindow(mHWnd, SW_RESTORE);
            SetForegroundWindow(mHWnd);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Tracks modifier keys on arrival, appends the message for later dispatch, and then handles what
// cannot wait, namely Alt combinations and closing. While a popup is open nothing is queued.
LRESULT VellAppBase::QueueWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (mInPopup)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    bool keyDown = IsKeyDownMessage(message);
    if (keyDown || IsKeyUpMessage(message)) {
        if (wParam == VK_CONTROL)
            mCtrlDown = keyDown;
        else if (wParam == VK_MENU)
            mAltDown = keyDown;
        if (keyDown && DebugKeyFromThread((int)wParam, mCtrlDown, mAltDown))
            return 0;
    }

    if (mPlaying && message == WM_KEYDOWN)
        HandleDebugKey((int)wParam);
    if (mPlaying && message == WM_CHAR)
        HandleDemoPlaybackKey((int)wParam);

    // Only a message this call appended may be taken back out below.
    bool appended = false;
    // Nothing is added behind a waiting WM_CLOSE, so no input follows the close request through
    // the queue.
    bool closeQueued = !mMessageQueue.empty() && mMessageQueue.back().message == WM_CLOSE;
    if (!closeQueued) {
        // Timer ticks next to each other are merged, so a stalled loop does not pile them up.
        // After a move and a timer, another timer is dropped; after a timer and a move, it is
        // queued.
        if (message == WM_TIMER && !mMessageQueue.empty() &&
            mMessageQueue.back().message == WM_TIMER)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        mMessageQueue.push_back(QueuedMessage(hwnd, message, wParam, lParam));
        appended = true;
    }

    if (message == WM_SYSKEYDOWN) {
        if (wParam == VK_RETURN && !mWindowedImpossible && !mFullScreenImpossible) {
            // Alt+Enter is used up by the mode switch, so the widgets must not also receive it as
            // a key press.
            if (appended)
                mMessageQueue.pop_back();
            ChangeDisplayMode(!mWindowed);
            ClearKeyState();
            return 0;
        }
        // Alt+F4 has to reach the default procedure, which turns it into a close. Other Alt keys
        // stop here, so they do not open the window menu.
        if (wParam != VK_F4)
            return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (message == WM_CLOSE) {
        // The default handling of WM_CLOSE would destroy the window at once. The actual shutdown
        // happens when the queued message is dispatched.
        CloseRequestFromThread();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Dispatch of queued input

bool VellAppBase::DispatchQueuedMessages(bool oneOnly)
{
    while (!mMessageQueue.empty()) {
        // Copied and removed before it is handled, because a handler can cause new messages to be
        // queued meanwhile.
        QueuedMessage msg = mMessageQueue.front();
        mMessageQueue.pop_front();
        if (mRecording && !mShuttingDown)
            RecordQueuedMessage(msg);
        // Live input is taken from the queue but not delivered during playback, so it cannot
        // disturb the demo. Closing still works through the check below.
        if (!mPlaying)
            DispatchOneMessage(msg);
        if (msg.message == WM_CLOSE && (msg.hwnd == mHWnd || msg.hwnd == mInvisHWnd)) {
            mWindowClosed = true;
            BeginShutdown();
        }
        if (oneOnly)
            break;
    }
    return !mMessageQueue.empty();
}

void VellAppBase::DispatchOneMessage(const QueuedMessage& msg)
{
    switch (msg.message) {
    case WM_MOVE:
        if (msg.hwnd == mHWnd && mWindowed)
            NoteWindowPosition();
        return;
    case WM_SIZE:
        if (msg.hwnd == mHWnd && !mShuttingDown)
            NoteMinimized(msg.wParam == SIZE_MINIMIZED);
        return;
    case WM_ACTIVATEAPP:
        if (msg.hwnd == mHWnd && !mHidden && !mShuttingDown) {
            UpdateFocusState();
            if (mActive && !mDisplayWindowed && mWidgetManager != nullptr)
                mWidgetManager->DirtyWholeTree();
            if (mBrowsePending && !mActive)
                OnBrowseDone(mPendingWebAddress);
        }
        return;
    case WM_CHAR:
        // Input is stamped with the latest timer tick rather than the current time, so it is only
        // as precise as the timer interval.
        mLastInputTick = mLastTimerTick;
        mWidgetManager->RouteKeyChar((char)msg.wParam);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        mLastInputTick = mLastTimerTick;
        DispatchKeyDown((int)msg.wParam);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastInputTick = mLastTimerTick;
        mWidgetManager->RouteKeyUp((int)msg.wParam);
        return;
    case WM_TIMER:
        if (!mHidden && mMainLoopRunning)
            DispatchTimerTick();
        return;
    case WM_MOUSEWHEEL: {
        // The cast to SHORT keeps the sign: a high word of 0xFF88 is -120 and gives -1. Division
        // drops partial notches, so 60 gives 0.
        int notches = (SHORT)HIWORD(msg.wParam) / kWheelDelta;
        mWidgetManager->RouteMouseWheel((signed char)notches);
        return;
    }
    default:
        if (IsMouseButtonMessage(msg.message) && !mHidden)
            DispatchMouseMessage(msg);
        return;
    }
}

void VellAppBase::NoteWindowPosition()
{
    WINDOWPLACEMENT placement;
    std::memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(mHWnd, &placement))
        return;
    // Only a normally shown window updates the stored position, so minimizing or maximizing does
    // not replace it.
    if (placement.showCmd == SW_SHOW || placement.showCmd == SW_SHOWNORMAL) {
        mPreferredX = placement.rcNormalPosition.left;
        mPreferredY = placement.rcNormalPosition.top;
    }
}

void VellAppBase::NoteMinimized(bool minimized)
{
    // Muting follows real changes only, so repeated WM_SIZE messages do not mute or unmute again.
    if (minimized != mMinimized) {
        mMinimized = minimized;
        if (minimized) {
            if (mMuteWhenInactive)
                Silence(true);
        } else {
            if (mMuteWhenInactive)
                Unsilence(true);
            mWidgetManager->DirtyWholeTree();
        }
    }
    UpdateFocusState();
}

void VellAppBase::DispatchKeyDown(int key)
{
    const int kDebugToggleKey = 'D';
    // Ctrl+Alt+D toggles the debug keys. The key press is not used up here and goes on to the
    // handling below.
    if (key == kDebugToggleKey && mWidgetManager->mKeyDown[VK_CONTROL] &&
        mWidgetManager->mKeyDown[VK_MENU]) {
        PlaySystemMenuSound();
        mDebugKeysEnabled = !mDebugKeysEnabled;
    }
    if (mDebugKeysEnabled && HandleDebugKey(key))
        return;
    mWidgetManager->RouteKeyDown(key);
}

// A browse is judged only after the program has itself run steadily for a
// while since it began, so that a stall of the program is not taken for the
// browser's silence. The steady time is summed rather than required in one
// unbroken run: a machine that pauses the program every few seconds would
// otherwise keep the browse pending until its opener exits, long after the
// page was shown.
void VellAppBase::DispatchTimerTick()
{
    DWORD t = GetTickCount();
    DWORD sinceLastTick = t - mLastTimerTick;
    mLastTimerTick = t;
    CheckForLateBrowseRefusal();
    bool steady = sinceLastTick <= kSteadyTickGapMs;
    // A browse that began since the last tick counts only its own share. With a gap of 200 ms and
    // a start 50 ms ago, 50 is added.
    if (mBrowsePending && steady)
        mBrowseSteadyMs += std::min(sinceLastTick, t - mBrowseStartTick);
    if (mBrowsePending && steady && mBrowseSteadyMs > kBrowseSettleMs) {
        // After more than 5000 steady milliseconds the result depends on who has the focus.
        // Inactive for over 8000 ms in total means the browser came up, and still active after
        // 12000 ms means it did not.
        DWORD browsing = t - mBrowseStartTick;
        if (browsing > kBrowseDoneInactiveMs && !mActive)
            OnBrowseDone(mPendingWebAddress);
        else if (browsing > kBrowseFailedActiveMs && mActive)
            OnBrowseFailed(mPendingWebAddress);
    }

    POINT topLeft = {0, 0};
    ClientToScreen(mHWnd, &topLeft);
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    // WindowFromPoint excludes places where another window covers this one. The coordinate tests
    // then limit the result to the client area, with the right and bottom edges outside.
    bool inside = WindowFromPoint(cursor) == mHWnd && cursor.x >= topLeft.x &&
                  cursor.y >= topLeft.y && cursor.x < topLeft.x + mWidth &&
                  cursor.y < topLeft.y + mHeight;
    if (inside != mMouseInside) {
        if (mRecording)
            RecordMouseInside(inside);
        if (!inside)
            mWidgetManager->RouteMouseExit();
        mMouseInside = inside;
        ApplyCursor();
    }
}

void VellAppBase::DispatchMouseMessage(const QueuedMessage& msg)
{
    mLastInputTick = mLastTimerTick;
    // The coordinates are signed. During a captured drag the mouse can be left of the window,
    // where a low word of 0xFFFB means -5.
    int x = GET_X_LPARAM(msg.lParam);
    int y = GET_Y_LPARAM(msg.lParam);
    // The position is routed before any button, so a press is handled with the mouse already at
    // its new place. A plain move needs nothing more and falls to the default case.
    mWidgetManager->RouteMouseMove(x, y);
    if (!mMouseInside) {
        if (mRecording)
            RecordMouseInside(true);
        mMouseInside = true;
        ApplyCursor();
    }
    const int kLeftHeld = 1;
    const int kRightHeld = 2;
    const int kMiddleHeld = 4;
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        SetCapture(mHWnd);
        // The last argument encodes button and click: 1 and 2 are a single and double left click,
        // -1 and -2 the same for the right, and 3 is the middle button.
        mWidgetManager->RouteMouseDown(x, y, 1);
        break;
    case WM_LBUTTONDBLCLK:
        SetCapture(mHWnd);
        mWidgetManager->RouteMouseDown(x, y, 2);
        break;
    case WM_RBUTTONDOWN:
        SetCapture(mHWnd);
        mWidgetManager->RouteMouseDown(x, y, -1);
        break;
    case WM_RBUTTONDBLCLK:
        SetCapture(mHWnd);
        mWidgetManager->RouteMouseDown(x, y, -2);
        break;
    case WM_MBUTTONDOWN:
        SetCapture(mHWnd);
        mWidgetManager->RouteMouseDown(x, y, 3);
        break;
    case WM_LBUTTONUP:
        // Capture is kept while another button is down. With left and right held mButtonsDown is
        // 3, and 3 & ~1 leaves 2. The mask is needed because the released button is still recorded
        // until RouteMouseUp.
        if ((mWidgetManager->mButtonsDown & ~kLeftHeld) == 0)
            ReleaseCapture();
        mWidgetManager->RouteMouseUp(x, y, 1);
        break;
    case WM_RBUTTONUP:
        if ((mWidgetManager->mButtonsDown & ~kRightHeld) == 0)
            ReleaseCapture();
        mWidgetManager->RouteMouseUp(x, y, -1);
        break;
    case WM_MBUTTONUP:
        if ((mWidgetManager->mButtonsDown & ~kMiddleHeld) == 0)
            ReleaseCapture();
        mWidgetManager->RouteMouseUp(x, y, 3);
        break;
    default:
        break;
    }
}

// There is no system menu sound to play here; the toggle is silent.
void VellAppBase::PlaySystemMenuSound() {}

// ---------------------------------------------------------------------------
// Focus, keys, cursor

void VellAppBase::UpdateFocusState()
{
    bool focus = mActive && !mMinimized;
    // Several messages lead here, so this check makes each gain or loss of focus be announced
    // once.
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        if (mMuteWhenInactive)
            Unsilence(true);
        if (mWidgetManager != nullptr)
            mWidgetManager->OnAppGotFocus();
        OnAppGotFocus();
    } else {
        if (mMuteWhenInactive)
            Silence(true);
        if (mWidgetManager != nullptr)
            mWidgetManager->OnAppLostFocus();
        OnAppLostFocus();
        ReleaseCapture();
        if (mWidgetManager != nullptr)
            mWidgetManager->ReleaseMouseCapture();
    }
}

void VellAppBase::ClearKeyState()
{
    if (mWidgetManager != nullptr) {
        for (int key = 0; key < kVirtualKeyCount; key++)
            mWidgetManager->mKeyDown[key] = false;
    }
    mCtrlDown = false;
    mAltDown = false;
}

void VellAppBase::ApplyCursor()
{
    if (mDDInterface == nullptr)
        return;
    // The arrow remains when the application is hidden, the mouse is outside, or the mode is not
    // known.
    HCURSOR cursor = LoadCursorA(nullptr, IDC_ARROW);
    if (!mHidden && mMouseInside) {
        switch (mCursorMode) {
        case CURSOR_POINTER:
            break;
        case CURSOR_HAND:
            cursor = mHandCursor;
            break;
        case CURSOR_DRAGGING:
            cursor = mDraggingCursor;
            break;
        case CURSOR_TEXT:
            cursor = LoadCursorA(nullptr, IDC_IBEAM);
            break;
        case CURSOR_CIRCLE_SLASH:
            cursor = LoadCursorA(nullptr, IDC_NO);
            break;
        case CURSOR_SIZEALL:
            cursor = LoadCursorA(nullptr, IDC_SIZEALL);
            break;
        case CURSOR_SIZENESW:
            cursor = LoadCursorA(nullptr, IDC_SIZENESW);
            break;
        case CURSOR_SIZENS:
            cursor = LoadCursorA(nullptr, IDC_SIZENS);
            break;
        case CURSOR_SIZENWSE:
            cursor = LoadCursorA(nullptr, IDC_SIZENWSE);
            break;
        case CURSOR_SIZEWE:
            cursor = LoadCursorA(nullptr, IDC_SIZEWE);
            break;
        case CURSOR_WAIT:
            cursor = LoadCursorA(nullptr, IDC_WAIT);
            break;
        case CURSOR_NONE:
        case CURSOR_CUSTOM:
            // A null cursor makes SetCursor hide the system pointer.
            cursor = nullptr;
            break;
        default:
            break;
        }
    }
    SetCursor(cursor);
    if (mDDInterface->SetCursorImage(nullptr))
        mForcePresent = true;
}

void VellAppBase::SetCursorMode(int mode)
{
    mCursorMode = mode;
    ApplyCursor();
}

void VellAppBase::SetCustomCursors(bool on)
{
    mCustomCursors = on;
    ApplyCursor();
}

// ---------------------------------------------------------------------------
// Clipboard

namespace {

bool PutClipboardBlock(UINT format, const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (block == nullptr)
        return false;
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    // On success the clipboard owns the block and it must not be freed here. On failure it is
    // still ours, so it is released.
    if (SetClipboardData(format, block) == nullptr) {
        GlobalFree(block);
        return false;
    }
    return true;
}

}  // namespace

void VellAppBase::SetClipboardText(const std::string& text)
{
    if (mPlaying || !OpenClipboard(mHWnd))
        return;
    EmptyClipboard();
    PutClipboardBlock(CF_TEXT, text.c_str(), text.size() + 1);
    // The first call only measures. The length of -1 includes the terminator, so "abc" in a
    // single-byte code page gives 4 characters and an 8-byte block.
    int wideCount = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.c_str(), -1, nullptr, 0);
    if (wideCount > 0) {
        std::vector<WCHAR> wide((size_t)wideCount);
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.c_str(), -1, wide.data(), wideCount);
        PutClipboardBlock(CF_UNICODETEXT, wide.data(), wide.size() * sizeof(WCHAR));
    }
    CloseClipboard();
}

std::string VellAppBase::GetClipboardText()
{
    std::string text;
    if (!mPlaying && OpenClipboard(mHWnd)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        if (data != nullptr) {
            const char* chars = (const char*)GlobalLock(data);
            if (chars != nullptr) {
                // The handle belongs to the clipboard, so the text is copied out while it is
                // locked and the block is not freed.
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // Reached on every path, so the demo code also sees the empty string when the clipboard was
    // skipped or held no text.
    DemoPassString(text);
    return text;
}

// ---------------------------------------------------------------------------
// Screensaver mode

bool ScreenSaverFilter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ScreenSaverState& state = gScreenSaver;
    // Also lets the WM_CLOSE posted at the end pass through to the normal shutdown path.
    if (state.disabled)
        return false;
    bool closePath = false;
    switch (message) {
    case WM_CREATE:
        if (!state.created) {
            state.created = true;
            GetCursorPos(&state.lastCursor);
        }
        return false;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (wParam != 0)
            return false;
        closePath = true;
        break;
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        closePath = true;
        break;
    case WM_SYSCOMMAND: {
        WPARAM command = wParam & 0xFFF0;
        if (command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_CLOSE ||
            command == SC_SCREENSAVE) {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        POINT position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Messages that repeat the same position are not counted. The first three real moves are
        // swallowed, and the fourth closes the screensaver.
        if (position.x != state.lastCursor.x || position.y != state.lastCursor.y) {
            state.lastCursor = position;
            state.moveCount++;
        }
        if (state.moveCount <= kScreenSaverMovesAllowed) {
            *result = 0;
            return true;
        }
        closePath = true;
        break;
    }
    default:
        return false;
    }
    if (!closePath)
        return false;

    if (gVellApp != nullptr && hwnd != gVellApp->mHWnd)
        return false;
    // Changing the monitor power can cause stray moves and focus changes, so these are ignored for
    // a second. Key and button presses still close the screensaver.
    bool settling = GetTickCount() - gMonitorPowerTick < kScreenSaverGraceMs;
    if (settling && message != WM_KEYDOWN && message != WM_SYSKEYDOWN &&
        message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_MBUTTONDOWN)
        return false;
    // No password verifier exists here, so the close always goes ahead.
    state.disabled = true;
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return false;
}

}  // namespace Vell
