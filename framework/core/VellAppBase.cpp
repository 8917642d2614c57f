/*
 * Builds and tears down the application object and supplies its default behaviour for small
 * services: music player choice, version reading, web browsing, loading progress and the session
 * summary. The constructor publishes the object through gVellApp and loads the system libraries
 * before anything looks up a function in them; the destructor shuts down first and frees those
 * libraries last. A browse starts in OpenWebAddress, which leaves a pending flag and an address
 * behind. Later checks compare against that pair to tell whether a late answer still matters. The
 * remaining virtual methods are neutral defaults for a derived program to override.
 */
#include "framework/core/VellAppBase.h"
#include "framework/core/CrashCatcher.h"

#include <cstring>
#include <vector>

#include "framework/core/Buffer.h"
#include "framework/core/DemoCommand.h"
#include "framework/core/LibraryLookUp.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/media/BassMusicInterface.h"
#include "framework/media/FModMusicInterface.h"
#include "framework/media/MusicInterface.h"
#include "framework/media/ResourceManager.h"
#include "framework/media/SharedImageEntry.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/shell32/Shell32.h"
#include "platform/user32/ReplayedPointer.h"
#include "platform/user32/User32.h"
#include "platform/winmm/Time.h"

namespace Vell {

VellAppBase* gVellApp = nullptr;
HINSTANCE gHInstance = nullptr;
// Shared by the whole process: the constructor loads these three libraries and the destructor
// releases them. A handle stays null when its library could not be loaded, so test it before a
// lookup.
HMODULE gVersionModule = nullptr;
HMODULE gDDrawModule = nullptr;
HMODULE gDSoundModule = nullptr;

namespace {
// ShellExecuteA reports success with a value above 32; 32 and below are error codes, such as 2 for
// a file not found.
const int kShellSuccessAbove = 32;
// The leading space separates this text from mConfirmCaptionPrefix, which is put in front of it.
const char* const kAccelerationCaption = " Hardware Acceleration Confirmation";
const char* const kKeepAccelerationText =
    "Hardware Acceleration was switched on during this session.\r\n"
    "If this resulted in slower performance, it should be switched off.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";
const char* const kAccelerationTroubleText =
    "Hardware Acceleration may not have been working correctly during this session.\r\n"
    "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
    "Would you like to keep Hardware Acceleration switched on?";

struct DefaultString {
    const char* id;
    const char* text;
};

// The constructor defines these before a derived constructor's body runs, so every id listed here
// already has a text by then.
const DefaultString kDefaultStrings[] = {
    {"DIALOG_BUTTON_OK", "OK"},
    {"DIALOG_BUTTON_CANCEL", "CANCEL"},
    {"UPDATE_CHECK_TITLE", "Update Check"},
    {"UPDATE_CHECK_BODY", "Checking if there are any updates available for this product ..."},
    {"UP_TO_DATE_TITLE", "Up to Date"},
    {"UP_TO_DATE_BODY", "There are no updates available for this product at this time."},
    {"NEW_VERSION_TITLE", "New Version"},
    {"NEW_VERSION_BODY",
     "There is an update available for this product.  Would you like to visit the web site to "
     "download it?"},
};

// Tried in order, because a file's version strings sit under one particular language and code page
// block. The first query that yields a value wins.
const char* const kVersionQueries[] = {
    "\\StringFileInfo\\040904B0\\ProductVersion",
    "\\StringFileInfo\\040904E4\\ProductVersion",
};

// These must match the ANSI exports of version.dll exactly, including the WINAPI calling
// convention, since the compiler cannot check a call through a looked-up pointer.
typedef DWORD(WINAPI* VersionInfoSizeFunction)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* VersionInfoFunction)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VersionQueryFunction)(LPCVOID, LPCSTR, LPVOID*, UINT*);

struct VersionFunctions {
    bool lookedUp = false;
    VersionInfoSizeFunction infoSize = nullptr;
    VersionInfoFunction info = nullptr;
    VersionQueryFunction query = nullptr;
};
VersionFunctions gVersionFunctions;

LastInputInfoFunction gLastInputInfo = nullptr;

}  // namespace

// The result may be null, both before LookUpLastInputInfo has run and when user32.dll lacks the
// function, so callers must test it.
LastInputInfoFunction GetLastInputInfoFunction()
{
    return gLastInputInfo;
}

void LookUpLastInputInfo()
{
    // GetModuleHandleA adds no reference to the library, so there is nothing to free afterwards.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    gLastInputInfo =
        user32 == nullptr ? nullptr : LookUp<LastInputInfoFunction>(user32, "GetLastInputInfo");
}

VellAppBase::VellAppBase()
{
    // Set first, so that code called from the rest of this constructor can already reach the
    // application.
    gVellApp = this;
    gVersionModule = LoadLibraryA("version.dll");
    gDDrawModule = LoadLibraryA("ddraw.dll");
    gDSoundModule = LoadLibraryA("dsound.dll");
    LookUpLastInputInfo();
    // Needs version.dll to be loaded already; otherwise the version comes back empty.
    mProductVersion = ReadProductVersion(ProgramPath());
    // Clamps the sum of two bytes without a branch: 200 + 100 indexes entry 300, which holds 255.
    // The largest possible sum, 510, still lies inside the 512 entries.
    for (int i = 0; i < 512; i++)
        mSaturationTable[i] = (BYTE)(i < 256 ? i : 255);
    mStartTick = GetTickCount();
    mLastPresentTick = timeGetTime();
    mNextDrawTick = mLastPresentTick;
    mDemoBuffer = new Buffer();
    for (const DefaultString& entry : kDefaultStrings)
        DefineString(entry.id, entry.text);
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    // Registered last, once the members above are built, so a crash report does not meet a
    // half-constructed object.
    CrashCatcher::mApp = this;
}

// The derived part is already gone here, so virtual calls such as BeginShutdown reach this class's
// own versions and not a program's overrides. The hardware acceleration question must come before
// the deletes, because it reads and may change mDDInterface.
VellAppBase::~VellAppBase()
{
    BeginShutdown();
    AskAboutHardwareAcceleration();

    // Each dialog is detached before it is deleted, so the widget manager keeps no pointer to it.
    // Clearing the map afterwards deletes nothing, as it holds plain pointers.
    for (Dialog* dialog : mDialogList) {
        mWidgetManager->DetachChild(dialog);
        delete dialog;
    }
    mDialogList.clear();
    mDialogMap.clear();
    // Widgets still waiting for deletion (an application destroyed without
    // leaving its loop) are deleted here rather than leaked.
    mStepDepth = 0;
    RunDeferredDeletes();

    if (mInvisHWnd != nullptr) {
        // DestroyWindow sends messages to the window procedure before it returns. With the user
        // data zeroed first, none of them can find this object there. The main window below is
        // treated the same way.
        SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mInvisHWnd);
        mInvisHWnd = nullptr;
    }

    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    ReleaseDebugOverlays();

    // Shared-image handles point at these rows, so no handle may be used after this loop. The
    // image is deleted first because the row holds the pointer to it.
    for (SharedImageMap::value_type& row : mSharedImageMap) {
        delete row.second->mImage;
        delete row.second;
    }
    mSharedImageMap.clear();

    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;

    if (mHWnd != nullptr) {
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }
    // The pointer a playback replayed ends with the program that played it.
    VellEndReplayedPointer();

    WaitForLoadingThread();
    DestroyCustomCursors(this);
    if (gVellApp == this)
        gVellApp = nullptr;
    // A crash after this point must not reach the object being destroyed.
    if (CrashCatcher::mApp == this)
        CrashCatcher::mApp = nullptr;
    // A recording still running at this point is written out while the demo buffer exists.
    if (mRecording)
        SaveDemoFile();
    delete mDemoBuffer;
    mDemoBuffer = nullptr;
    if (mInstanceMutex != nullptr)
        CloseHandle(mInstanceMutex);
    FreeLibrary(gVersionModule);
    FreeLibrary(gDDrawModule);
    FreeLibrary(gDSoundModule);
    gVersionModule = nullptr;
    gDDrawModule = nullptr;
    gDSoundModule = nullptr;
}

// Settles the stored Is3D setting at exit. If the setting changed and a value is already stored,
// or the card is recommended, the current state is written without asking. Otherwise the user is
// asked, but only while 3D is in use. Without a display interface nothing happens.
void VellAppBase::AskAboutHardwareAcceleration()
{
    if (mDDInterface == nullptr)
        return;
    const std::string caption = mConfirmCaptionPrefix + kAccelerationCaption;
    if (m3DSettingChanged) {
        bool stored = false;
        // Only whether the value exists matters here; what it holds is not used.
        bool present = RegReadBool("Is3D", stored);
        if (!present && !Recommends3D()) {
            if (Uses3D()) {
                int answer = MessageBoxA(nullptr, kKeepAccelerationText, caption.c_str(),
                                         MB_YESNO | MB_ICONQUESTION);
                // A No switches the flag off but writes nothing, so the registry still has no Is3D
                // value next time. Only a Yes is stored. Returning here also keeps the second
                // question from following the first.
                mDDInterface->mIs3D = answer == IDYES;
                if (answer == IDYES)
                    RegWriteBool("Is3D", true);
                return;
            }
        } else {
            RegWriteBool("Is3D", mDDInterface->mIs3D);
        }
    }
    // The renderer could not set its render target in its last frame.
    if (gD3DRenderTargetFailed && !mScreensaverMode) {
        int answer = MessageBoxA(nullptr, kAccelerationTroubleText, caption.c_str(),
                                 MB_YESNO | MB_ICONQUESTION);
        if (answer == IDNO)
            RegWriteBool("Is3D", false);
    }
}

// ---------------------------------------------------------------------------
// Small services

MusicInterface* VellAppBase::MakeMusicPlayer(HWND window)
{
    // Tested first, so mNoSound wins even when mUseFMod is set.
    if (mNoSound)
        return new MusicInterface();
    if (mUseFMod)
        return new FModMusicInterface(mInvisHWnd);
    return new BassMusicInterface(mInvisHWnd);
}

// Asks for the size of the version block, reads the block, then queries it for the product
// version. A failure at any step gives an empty string.
std::string VellAppBase::ReadProductVersion(const std::string& filePath)
{
    VersionFunctions& functions = gVersionFunctions;
    if (!functions.lookedUp && gVersionModule != nullptr) {
        functions.lookedUp = true;
        functions.infoSize =
            LookUp<VersionInfoSizeFunction>(gVersionModule, "GetFileVersionInfoSizeA");
        functions.info = LookUp<VersionInfoFunction>(gVersionModule, "GetFileVersionInfoA");
        functions.query = LookUp<VersionQueryFunction>(gVersionModule, "VerQueryValueA");
    }
    if (functions.infoSize == nullptr || functions.info == nullptr || functions.query == nullptr)
        return std::string();
    DWORD handle = 0;
    DWORD size = functions.infoSize(filePath.c_str(), &handle);
    if (size == 0)
        return std::string();
    std::vector<BYTE> block(size);
    if (!functions.info(filePath.c_str(), 0, size, block.data()))
        return std::string();
    for (const char* query : kVersionQueries) {
        LPVOID value = nullptr;
        UINT length = 0;
        // The value points into block, so it is copied into the returned string before block is
        // freed.
        if (functions.query(block.data(), query, &value, &length) && value != nullptr)
            return std::string((const char*)value);
    }
    return std::string();
}

bool VellAppBase::OpenWebAddress(const std::string& address, bool quitAfter)
{
    // Asking again for the address already being opened launches nothing and leaves the earlier
    // quitAfter choice and start time in force.
    if (mBrowsePending && address == mPendingWebAddress)
        return true;
    mBrowsePending = true;
    mQuitAfterBrowse = quitAfter;
    mPendingWebAddress = address;
    mBrowseStartTick = GetTickCount();
    mBrowseSteadyMs = 0;
    HINSTANCE result =
        ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if ((INT_PTR)result > kShellSuccessAbove) {
        // Success here only means the opener was started; CheckForLateBrowseRefusal watches this
        // address for a later failure.
        mAddressAwaitingShell = address;
        return true;
    }
    OnBrowseFailed(address);
    OnBrowseRefused(address);
    return false;
}

// Clearing the flag is what ends the browse. An override that skips this leaves OpenWebAddress
// treating the same address as already under way.
void VellAppBase::OnBrowseFailed(const std::string& address)
{
    mBrowsePending = false;
}

void VellAppBase::OnBrowseRefused(const std::string& address) {}

// The desktop's opener may tell only seconds later that no program could
// open the address; its answer is learned on the main thread, on the timer
// ticks, and recorded so that a playback acts on it at the same update. A
// browse that has ended (a browser took the focus, or the wait ran out) was
// not refused: an opener that fails after that is a browser that closed or
// crashed long after showing the page.
void VellAppBase::CheckForLateBrowseRefusal()
{
    if (mAddressAwaitingShell.empty() || mShuttingDown)
        return;
    if (!BrowseStillPending(mAddressAwaitingShell)) {
        mAddressAwaitingShell.clear();
        return;
    }
    // While the opener runs, the address is kept and asked about again on a later call. A failure
    // is recorded before it is acted on. Any other outcome ends the watch.
    switch (VellShellOpenerOutcomeOf(mAddressAwaitingShell.c_str())) {
    case VELL_SHELL_OPENER_RUNNING:
        return;
    case VELL_SHELL_OPENER_FAILED:
        RecordDemoEvent(DEMO_BROWSE_REFUSED);
        TakeLateBrowseRefusal();
        return;
    default:
        mAddressAwaitingShell.clear();
        return;
    }
}

void VellAppBase::TakeLateBrowseRefusal()
{
    // Copied and cleared before the callbacks run, so that a callback may open another address
    // without having its new watch wiped afterwards.
    const std::string address = mAddressAwaitingShell;
    mAddressAwaitingShell.clear();
    if (address.empty() || !BrowseStillPending(address))
        return;
    OnBrowseFailed(address);
    OnBrowseRefused(address);
}

// Both tests are needed: the flag says that some browse is under way, the comparison that it is
// this one.
bool VellAppBase::BrowseStillPending(const std::string& address) const
{
    return mBrowsePending && address == mPendingWebAddress;
}

void VellAppBase::OnBrowseDone(const std::string& address)
{
    mBrowsePending = false;
    // Quitting is tied to success; the default OnBrowseFailed leaves the program running.
    if (mQuitAfterBrowse)
        BeginShutdown();
}

// Completion is tested first, so the result is 1.0 then whatever the counters say. A total of zero
// returns 0.0 before the division. More finished tasks than announced are capped: 12 of 10 gives
// 1.2, returned as 1.0.
double VellAppBase::LoadingProgress()
{
    if (mLoadingCompleteHandled)
        return 1.0;
    if (!mLoadingThreadStarted || mLoadingTaskTotal == 0)
        return 0.0;
    double progress = (double)mLoadingTasksDone / mLoadingTaskTotal;
    return progress > 1.0 ? 1.0 : progress;
}

std::string VellAppBase::DescribeSession()
{
    // The unsigned subtraction stays right when the tick counter wraps once. For example, 3725
    // seconds is shown as 01:02:05.
    int seconds = (int)((GetTickCount() - mStartTick) / 1000);
    std::string runningTime =
        FormatString("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" +
           "Time Loaded: " + runningTime + "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + FormatString("%X", (unsigned)mMainThreadId) + "\r\n";
}

// No copy of the old music level is kept here, so a caller that wants it back must save it first.
void VellAppBase::HideApp()
{
    SetMusicLevel(0.0);
    if (mHWnd != nullptr)
        ShowWindow(mHWnd, SW_HIDE);
    mHidden = true;
    ApplyCursor();
}

// ---------------------------------------------------------------------------
// Hooks with empty bodies

void VellAppBase::OnLoadingComplete() {}
void VellAppBase::AfterInitHook() {}
void VellAppBase::OnShutdownHook() {}
void VellAppBase::RunEndedHook() {}
void VellAppBase::LoadingThreadBody() {}
void VellAppBase::PreWindowHook() {}
void VellAppBase::AddCrashReportFields(FormFieldMap& fields) {}
void VellAppBase::PreDisplayResetHook() {}
// The hooks from here on that return a value answer false or an empty string until a program
// overrides them.
bool VellAppBase::KeepFolderHook(const std::string& programFolder)
{
    return false;
}
void VellAppBase::OnModalDialogAdded() {}
void VellAppBase::OnModalDialogRemoved() {}
void VellAppBase::OnAppGotFocus() {}
void VellAppBase::OnAppLostFocus() {}
bool VellAppBase::DebugKeyFromThread(int virtualKey, bool ctrlDown, bool altDown)
{
    return false;
}
void VellAppBase::CloseRequestFromThread() {}
void VellAppBase::On3DTestHook() {}
std::string VellAppBase::GetCrashAttachmentName()
{
    return std::string();
}
bool VellAppBase::QueryHook(int first, int second)
{
    return false;
}
void VellAppBase::PreLoadSettingsHook() {}

// The system menu character is swallowed.
bool VellAppBase::AltKeyHandled(int character)
{
    // Both letter cases count; any other character gives false.
    return character == 'r' || character == 'R';
}

}  // namespace Vell
