// The loading and cursor threads, system popups and the screensaver log.
#include <cstdio>
#include <ctime>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"
#include "platform/winmm/Time.h"

namespace Vell {

namespace {

// Runs the loading and cursor threads and shows the system popups, which turn into log lines in
// screensaver mode. Each thread gets the application pointer as its parameter and shares plain
// flags with the main thread: mLoadingDone and mCursorThreadRunning report their ends, and
// mShuttingDown asks the cursor thread to stop. EnterPopup and LeavePopup must be called as a pair
// around a message box.
const DWORD kLoadingWaitMs = 20;
const DWORD kCursorIntervalMs = 10;
const DWORD kCursorLateSlackMs = 5;
const char* const kScreensaverLogName = "ScrError.txt";
const char* const kFatalCaption = "FATAL ERROR";

// The screensaver log is truncated by the first write of the process.
bool gScreensaverLogFirstWrite = true;

}  // namespace

void LoadingThreadProc(void* param)
{
    VellAppBase* app = (VellAppBase*)param;
    app->LoadingThreadBody();
    OutputDebugStringA(
        FormatString("Resource Loading Time: %d\r\n", (int)(GetTickCount() - app->mStartTick))
            .c_str());
    // Must stay the last access to the application, because WaitForLoadingThread may let the main
    // thread go on as soon as this is set.
    app->mLoadingDone = true;
}

void CursorThreadProc(void* param)
{
    VellAppBase* app = (VellAppBase*)param;
    app->CursorThreadLoop();
}

bool VellAppBase::StartThread(void (*entry)(void*))
{
    // _beginthread reports failure as -1, not as 0.
    return _beginthread(entry, 0, this) != (uintptr_t)-1;
}

void VellAppBase::LaunchLoaderThread()
{
    if (mLoadingThreadStarted)
        return;
    mLoadingPacing = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mLoadingThreadStarted = true;
    if (StartThread(LoadingThreadProc))
        return;
    // No thread could be started: load here instead, so the program still
    // comes up and nothing waits for a thread that never ran.
    mLoadingThreadStarted = false;
    mLoadingPacing = false;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    LoadingThreadProc(this);
}

void VellAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingDone)
        Sleep(kLoadingWaitMs);
}

void VellAppBase::LaunchCursorThread()
{
    if (mCursorThreadRunning)
        return;
    // Set before the thread starts. Set afterwards, it could overwrite the false of a thread that
    // had already ended, and shutdown would wait forever.
    mCursorThreadRunning = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    if (!StartThread(CursorThreadProc))
        mCursorThreadRunning = false;  // shutdown must not wait for it
}

void VellAppBase::CursorThreadLoop()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    int lastX = 0;
    int lastY = 0;
    while (!mShuttingDown) {
        int x;
        int y;
        if (mPlaying) {
            x = mReplayMouseX;
            y = mReplayMouseY;
        } else {
            POINT position = {0, 0};
            GetCursorPos(&position);
            ScreenToClient(mHWnd, &position);
            x = position.x;
            y = position.y;
        }
        DDInterface* display = mDDInterface;
        if (display != nullptr) {
            // Once a frame has been drawn, the position to compare with is the one last drawn, not
            // the one this loop last sent.
            if (mDrawCount != 0) {
                lastX = display->mCursorDrawnX;
                lastY = display->mCursorDrawnY;
            }
            if (x != lastX || y != lastY) {
                DWORD late = timeGetTime() - mNextDrawTick;
                // With a 10 ms frame and 5 ms of slack, a draw 16 ms overdue makes this thread
                // move the cursor itself. At 15 ms it only stores the position.
                if (late > (DWORD)display->mMillisecondsPerFrame + kCursorLateSlackMs) {
                    display->SetCursorPos(x, y);
                    lastX = x;
                    lastY = y;
                } else {
                    display->mCursorX = x;
                    display->mCursorY = y;
                }
            }
        }
        Sleep(kCursorIntervalMs);
    }
    mCursorThreadRunning = false;
}

// ---------------------------------------------------------------------------
// Popups

void VellAppBase::EnterPopup()
{
    // Message boxes open in windows of their own here, so the full-screen
    // display needs no flip to the desktop surface; it only stops
    // presenting while the popup is up.
    if (!mDisplayWindowed && mDDInterface != nullptr && mDDInterface->mDD != nullptr)
        mInPopup = true;
}

void VellAppBase::LeavePopup()
{
    if (!mDisplayWindowed)
        mInPopup = false;
    // The time spent in the popup should not count as lag. Keys released while the box had the
    // focus sent their key-up there, so the recorded key state is cleared too.
    ResetTiming(false);
    ClearKeyState();
    if (mWidgetManager != nullptr && mWidgetManager->mButtonsDown != 0) {
        mWidgetManager->ReleaseMouseCapture();
        ReleaseCapture();
    }
}

int VellAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    // Nobody is there to answer a box, so the text is logged and the caller gets IDOK whichever
    // buttons it asked for.
    if (mScreensaverMode) {
        AppendScreensaverLog(text);
        return IDOK;
    }
    EnterPopup();
    int result = MessageBoxA(mHWnd, text.c_str(), caption.c_str(), flags);
    LeavePopup();
    return result;
}

void VellAppBase::ShowFatalPopup(const std::string& text)
{
    if (mScreensaverMode) {
        AppendScreensaverLog(text);
        return;
    }
    EnterPopup();
    if (!mShuttingDown)
        MessageBoxA(mHWnd, text.c_str(), kFatalCaption, MB_ICONERROR);
    LeavePopup();
}

void VellAppBase::AppendScreensaverLog(const std::string& text)
{
    const char* mode = gScreensaverLogFirstWrite ? "w" : "a+";
    // Cleared before the open, so later writes append even if this first open fails.
    gScreensaverLogFirstWrite = false;
    FILE* file = VellFileOpen(kScreensaverLogName, mode);
    if (file == nullptr)
        return;
    char timeOfDay[16] = "";
    _strtime(timeOfDay);
    fprintf(file, "%s %s %u\n", text.c_str(), timeOfDay, (unsigned)GetTickCount());
    fclose(file);
}

}  // namespace Vell
