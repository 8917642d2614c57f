// Start-up, run and shutdown of the application.
#include <cstdlib>

#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/DDInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/MusicInterface.h"
#include "framework/media/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"
#include "platform/win32/WinError.h"
#include "platform/winmm/Time.h"

namespace Vell {

namespace {

// Takes the application from process start to process end. Initialize readies the seed, settings,
// windows, display and sound; Run shows the window, drives the main loop and reports on it.
// Initialize has to come first, because it records the main thread's id and creates the window
// that Run shows. There are two ways out: BeginShutdown winds things down and returns to its
// caller, while RestoreAndExit ends the process. Both raise mShuttingDown, which the cursor thread
// polls, before they wait for that thread.
const char* const kNoDirectXCaption = "You need DirectX";
const char* const kNoDirectXText =
    "This application requires DirectX to run.  You can get DirectX at "
    "https://www.microsoft.com/directx";
const char* const kMainWindowClass = "MainWindow";
const char* const kInvisWindowClass = "InvisWindow";
const char* const kMainIconName = "IDI_MAIN_ICON";
const char* const kManifestFolder = "properties\\";
const DWORD kShutdownPollMs = 10;
const int kExitWaitPolls = 200;  // at most about two seconds

void RegisterWindowClasses()
{
    WNDCLASSA mainClass = {};
    // Without this style Windows sends no double-click messages, and the double-click cases in
    // DispatchMouseMessage would never run.
    mainClass.style = CS_DBLCLKS;
    mainClass.lpfnWndProc = MainWindowProc;
    mainClass.hInstance = gHInstance;
    mainClass.hIcon = LoadIconA(gHInstance, kMainIconName);
    mainClass.lpszClassName = kMainWindowClass;
    RegisterClassA(&mainClass);

    WNDCLASSA invisClass = {};
    invisClass.lpfnWndProc = MainWindowProc;
    invisClass.hInstance = gHInstance;
    invisClass.lpszClassName = kInvisWindowClass;
    RegisterClassA(&invisClass);
}

}  // namespace

void VellAppBase::Initialize()
{
    // Recorded ahead of every exit path below. While the id is still 0, BeginShutdown and
    // StopThreadsForExit treat their caller as the main thread.
    mMainThreadId = GetCurrentThreadId();
    if (mShuttingDown)
        return;

    if (DirectXModulesMissing()) {
        MessageBoxA(nullptr, kNoDirectXText, kNoDirectXCaption, MB_ICONERROR);
        RestoreAndExit(0);
    }
    if (!mCommandLineRead)
        ReadCommandLine();
    if (mScreensaverMode)
        mSingleInstance = false;
    if (mSingleInstance)
        EnforceSingleInstance();

    if (gHInstance == nullptr)
        gHInstance = GetModuleHandleA(nullptr);
    std::string programFolder = PathFolder(ProgramPath(), false);
    if (!KeepFolderHook(programFolder))
        SetCurrentDirectoryA(programFolder.c_str());

    mSeed = GetTickCount();
    SeedGlobalRandom(mSeed);
    if (mPlaying) {
        std::string error;
        if (!LoadDemoFile(error)) {
            mPlaying = false;
            ShowFatalPopup(error);
            RestoreAndExit(0);
        }
    }

    PreLoadSettingsHook();
    // The runtime's generator follows the run's seed too, so a played-back
    // demo draws the same numbers the recording did.
    srand(mSeed);
    LoadSettings();

    RegisterWindowClasses();
    // This window has no size and is not visible. CreateMainWindow may destroy and recreate the
    // main window, so the music player is given this handle instead.
    mInvisHWnd = CreateWindowExA(0, kInvisWindowClass, mTitle.c_str(), 0, 0, 0, 0, 0, nullptr,
                                 nullptr, gHInstance, nullptr);
    SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, (LONG_PTR)this);
    CreateCustomCursors(this);
    PreWindowHook();

    mWidgetManager->SetSize(mWidth, mHeight);
    // A window as large as the full-screen client area leaves no room for its frame, so equality
    // also switches to full screen: a width of 1024 on a 1024-wide area clears mWindowed.
    if (mWindowed && (mWidth >= GetSystemMetrics(SM_CXFULLSCREEN) ||
                      mHeight >= GetSystemMetrics(SM_CYFULLSCREEN)))
        mWindowed = false;
    CreateMainWindow();
    ReadDemoStartScreenMode();

    if (mSoundManager == nullptr)
        mSoundManager = new DSoundManager(mNoSound ? nullptr : mHWnd, mUseFMod);
    SetEffectsLevel(mEffectsLevel);
    mMusicInterface = MakeMusicPlayer(mInvisHWnd);
    SetMusicLevel(mMusicLevel);
    if (mScreensaverMode)
        SetCursorMode(CURSOR_NONE);
    AfterInitHook();
    // Set last, because HandleWindowMessage leaves WM_PAINT to the default procedure until this is
    // true.
    mInitialized = true;
}

bool VellAppBase::DirectXModulesMissing() const
{
    return gDDrawModule == nullptr || gDSoundModule == nullptr;
}

void VellAppBase::EnforceSingleInstance()
{
    // Windows gives the same message number to every process that registers the same string. The
    // running copy therefore recognises the broadcast and brings its window forward in
    // HandleWindowMessage.
    mNotifyMessage = RegisterWindowMessageA(("Notify" + mProductName).c_str());
    mInstanceMutex = CreateMutexA(nullptr, TRUE, (mProductName + "Mutex").c_str());
    // CreateMutexA succeeds even when the name exists, so only the last error tells the cases
    // apart. It must be read before another call can change it.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return;
    if (mNotifyMessage != 0)
        PostMessageA(HWND_BROADCAST, mNotifyMessage, 0, 0);
    RestoreAndExit(0);
}

void VellAppBase::Run()
{
    if (mShuttingDown)
        return;
    LaunchCursorThread();
    if (mLoadingThreadWanted)
        LaunchLoaderThread();
    ShowWindow(mHWnd, SW_SHOW);
    SetFocus(mHWnd);
    // Asks for one-millisecond timer resolution, so that short sleeps do not stretch to the
    // coarser system tick. The timeEndPeriod call below must match it.
    timeBeginPeriod(1);

    DWORD startTime = timeGetTime();
    mMainLoopRunning = true;
    mLastInputTick = startTime;
    mLastTimerTick = startTime;
    RunLoop();
    RunDeferredDeletes();
    mMainLoopRunning = false;
    // The loading thread works on this object through a raw pointer, so Run must not return while
    // it is still loading.
    WaitForLoadingThread();
    ReportRun(startTime);

    timeEndPeriod(1);
    RunEndedHook();
    SaveSettings();
}

void VellAppBase::ReportRun(DWORD startTime)
{
    double seconds = (timeGetTime() - startTime) * 0.001;
    OutputDebugStringA(FormatString("Seconds       = %g\r\n", seconds).c_str());
    OutputDebugStringA(FormatString("Sleep Count   = %d\r\n", mSleepCount).c_str());
    OutputDebugStringA(FormatString("Update Count  = %d\r\n", mUpdateCount).c_str());
    OutputDebugStringA(FormatString("Draw Count    = %d\r\n", mDrawCount).c_str());
    OutputDebugStringA(FormatString("Draw Time     = %d\r\n", mDrawTimeTotal).c_str());
    OutputDebugStringA(FormatString("Screen Blt    = %d\r\n", mLastPresentDuration).c_str());
    // The rate covers drawing time alone, not elapsed time. With 300 draws, 4000 ms of drawing and
    // 1000 ms of blitting it gives 300 * 1000 / 5000 = 60. The test avoids dividing by zero when
    // nothing was drawn.
    int drawTime = mDrawTimeTotal + mLastPresentDuration;
    if (drawTime > 0)
        OutputDebugStringA(
            FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / drawTime).c_str());
}

// Only the main thread does the work here; a call from another thread just leaves a mark and
// returns. The second check makes repeated calls, such as WM_ENDSESSION followed by WM_CLOSE, do
// nothing.
void VellAppBase::BeginShutdown()
{
    if (mMainThreadId != 0 && GetCurrentThreadId() != mMainThreadId) {
        mLoadingFailed = true;  // the main thread's next slice shuts down
        return;
    }
    if (mShuttingDown)
        return;
    mLeaveStep = true;
    mShuttingDown = true;
    OnShutdownHook();
    if (mPlaying) {
        SetMusicLevel(mSavedMusicLevel);
        SetEffectsLevel(mSavedEffectsLevel);
    }
    // The cursor thread leaves its loop once it sees mShuttingDown, so that flag must be set
    // before this wait or the wait would not end.
    while (mCursorThreadRunning)
        Sleep(kShutdownPollMs);
    if (mMusicInterface != nullptr)
        mMusicInterface->StopAllSongs();
    RestoreFullScreenMode();
    if (mHWnd != nullptr)
        ShowWindow(mHWnd, SW_HIDE);
    if (mSettingsLoaded)
        SaveSettings();
}

void VellAppBase::RestoreFullScreenMode()
{
    if (!mDisplayWindowed && mDDInterface != nullptr && mDDInterface->mDD != nullptr)
        mDDInterface->mDD->RestoreDisplayMode();
}

void VellAppBase::StopThreadsForExit()
{
    // The exit runs static destructors; threads still using the
    // application then would touch freed memory. Ask them to end and wait
    // a bounded time.
    mShuttingDown = true;
    mLeaveStep = true;
    // A loading thread that ends the process itself, for instance after a failed manifest, must
    // not wait for its own completion. Only the main thread counts loading as something to wait
    // for.
    bool onMainThread = mMainThreadId == 0 || GetCurrentThreadId() == mMainThreadId;
    for (int poll = 0; poll < kExitWaitPolls; poll++) {
        bool loading = onMainThread && mLoadingThreadStarted && !mLoadingDone;
        if (!mCursorThreadRunning && !loading)
            break;
        Sleep(kShutdownPollMs);
    }
}

void VellAppBase::RestoreAndExit(int exitCode)
{
    StopThreadsForExit();
    RestoreFullScreenMode();
    exit(exitCode);
}

void VellAppBase::LoadResourceManifest(const std::string& manifestName)
{
    if (!mResourceManager->ReadManifestFile(kManifestFolder + manifestName))
        ShowResourceError(true);
}

void VellAppBase::ShowResourceError(bool exitAfter)
{
    ShowFatalPopup(mResourceManager->FirstErrorText());
    if (exitAfter)
        RestoreAndExit(0);
}

}  // namespace Vell
