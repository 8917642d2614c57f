// The application object: owns the main window, the input queue, the main
// loop and its timing, the loading and cursor threads, the settings, the
// display, sound, music, the widget manager and the resource manager. Each
// program derives its own application class from it and overrides the steps
// it needs; most extension points are empty hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/DemoMarker.h"
#include "framework/core/QueuedMessage.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class WidgetManager;
class Widget;
class Dialog;
class DDInterface;
class DDImage;
class Image;
class MemoryImage;
class SharedImageHandle;
class SharedImageEntry;
class MusicInterface;
class DSoundManager;
class ResourceManager;
class Buffer;
class Rect;
struct DebugOverlayState;

class VellAppBase;

// The one application object of the process; valid from the start of the
// constructor until the destructor's end.
extern VellAppBase* gVellApp;

// The program instance handle, stored by the entry point before the
// application is created.
extern HINSTANCE gHInstance;

// Window procedure of both window classes ("MainWindow", "InvisWindow").
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The largest number n of the demo files prefix + n + ".dmo" in the working
// folder (0 when none); with deleteOldest, and at least limit of them present,
// the smallest-numbered one is deleted.
int FindDemoFileNumber(const std::string& prefix, int limit, bool deleteOldest);

// Main-loop step states.
enum StepState { STEP_INPUT = 0, STEP_DECIDE = 1, STEP_CATCH_UP = 2, STEP_ENDED = 3 };

// Debug step modes.
enum StepMode { STEP_MODE_NORMAL = 0, STEP_MODE_ONE_UPDATE = 1, STEP_MODE_HOLD = 2 };

// Cursor modes of SetCursorMode.
enum CursorMode {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_SIZEALL = 5,
    CURSOR_SIZENESW = 6,
    CURSOR_SIZENS = 7,
    CURSOR_SIZENWSE = 8,
    CURSOR_SIZEWE = 9,
    CURSOR_WAIT = 10,
    CURSOR_NONE = 11,
    CURSOR_CUSTOM = 12
};

typedef std::pair<std::string, std::string> SharedImageKey;
// Rows are heap-allocated so handles can keep pointers to them.
typedef std::map<SharedImageKey, SharedImageEntry*> SharedImageMap;
typedef std::map<int, Dialog*> DialogMap;
typedef std::list<Dialog*> DialogList;
typedef std::list<QueuedMessage> MessageQueue;
typedef std::set<MemoryImage*> ImageSet;
typedef std::map<std::string, std::string> StringTable;
typedef std::map<std::string, std::string> FormFieldMap;

// A widget waiting to be deleted once the loop step that queued it is left.
struct DeferredDelete {
    int stamp;       // step depth at the time of queueing
    Widget* widget;  // owned
};
typedef std::list<DeferredDelete> DeferredDeleteList;

class VellAppBase : public ButtonListener, public DialogListener {
    // Starting values; a program's constructor may change them.
    static constexpr const char* kDefaultProductName = "Product";
    static constexpr const char* kDefaultTitle = "VellApp";
    static constexpr const char* kDefaultDemoPrefix = "vellapp";
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    static constexpr int kDefaultBitsPerPixel = 16;
    static constexpr double kDefaultVolume = 0.85;
    static constexpr int kDefaultUpdatePeriodMs = 10;
    static constexpr int kDefaultRefreshRate = 100;
    static constexpr int kDefaultMinVidMemory3D = 6;
    static constexpr int kDefaultRecommendedVidMemory3D = 14;
    // Idle time before the idle pause, until the screen-saver timeout is read.
    static constexpr DWORD kDefaultIdleThresholdMs = 60000;

public:
    // ---- Identity and configuration (a program's constructor may change
    // these before Initialize) ----
    int SpeedLevel = 2;
    DWORD mSeed = 0;
    std::string mConfirmCaptionPrefix;
    std::string mProductName = kDefaultProductName;
    std::string mTitle = kDefaultTitle;
    std::string mRegKey;
    int mTimingDiscardCountdown = 0;
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mWidth = kDefaultWidth;
    int mHeight = kDefaultHeight;
    int mBitsPerPixel = kDefaultBitsPerPixel;
    double mMusicLevel = kDefaultVolume;
    double mEffectsLevel = kDefaultVolume;
    double mSavedMusicLevel = 0.0;
    double mSavedEffectsLevel = 0.0;
    bool mNoSound = false;
    bool mUseFMod = false;
    bool mCommandLineRead = false;
    HANDLE mInstanceMutex = nullptr;
    bool mSingleInstance = true;
    UINT mNotifyMessage = 0;
    BYTE mSaturationTable[512];

    // ---- Owned parts and registries ----
    WidgetManager* mWidgetManager = nullptr;
    DialogMap mDialogMap;
    DialogList mDialogList;
    DWORD mMainThreadId = 0;

    // ---- Run state ----
    bool mHidden = false;
    bool mShuttingDown = false;
    bool mLeaveStep = false;
    bool mWindowed = true;
    bool mDisplayWindowed = true;
    bool mWindowedImpossible = false;
    bool mFullScreenImpossible = false;
    bool mInitialized = false;
    DWORD mStartTick = 0;
    HWND mHWnd = nullptr;
    HWND mInvisHWnd = nullptr;
    bool mScreensaverMode = false;
    bool mAllowMonitorPowerOff = true;
    MessageQueue mMessageQueue;
    bool mInPopup = false;
    bool mFullScreenFlip = true;
    DDInterface* mDDInterface = nullptr;
    bool mVideoMemoryScreen = false;
    MusicInterface* mMusicInterface = nullptr;
    bool mSettingsLoaded = false;
    std::string mProductVersion;
    bool mBrowsePending = false;
    bool mQuitAfterBrowse = false;
    std::string mPendingWebAddress;
    DWORD mBrowseStartTick = 0;
    // The program's own steady running time since the browse began: the
    // time between timer ticks that came without a stall.
    DWORD mBrowseSteadyMs = 0;
    // The address whose opener may still tell that no program could open
    // it; empty when none is awaited. It outlives the pending browse, which
    // focus changes and timeouts may end first.
    std::string mAddressAwaitingShell;
    DWORD mLastTimerTick = 0;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mMutedForFastForward = false;
    bool mMuteWhenInactive = true;
    ImageSet mImageSet;
    SharedImageMap mSharedImageMap;
    bool mPurgeSharedImages = false;

    // Main-loop timing.
    int mPassesSinceDraw = 0;
    int mUpdatePeriod = kDefaultUpdatePeriodMs;
    bool mPainting = false;
    bool mDrewNothing = false;
    bool mUpdatedSinceDraw = true;
    double mFractionAccumulator = 0.0;
    double mLag = 0.0;
    DWORD mLastLagTick = 0;
    DWORD mLastInputTick = 0;
    int mSleepCount = 0;
    int mDrawCount = 0;
    int mUpdateCount = 0;
    int mStepState = STEP_INPUT;
    int mStepDepth = 0;
    double mUpdateMultiplier = 1.0;
    bool mPaused = false;
    int mFastForwardTarget = 0;
    bool mRunToEnd = false;
    bool mSingleStep = false;
    DWORD mLastPresentTick = 0;
    DWORD mNextDrawTick = 0;
    int mStepMode = STEP_MODE_NORMAL;

    int mCursorMode = CURSOR_POINTER;
    DSoundManager* mSoundManager = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    DeferredDeleteList mDeferredDeletes;
    bool mMouseInside = false;
    bool mMainLoopRunning = false;
    bool mActive = false;
    bool mMinimized = false;
    bool mHasFocus = true;
    int mDrawTimeTotal = 0;
    bool mDebugOverlayOn = false;
    int mOverlayMode = 0;
    int mLastPresentDuration = 0;

    // Threads. Plain flags polled across threads.
    bool mLoadingThreadWanted = true;
    bool mLoadingThreadStarted = false;
    volatile bool mLoadingDone = false;
    bool mLoadingCompleteHandled = false;
    bool mLoadingPacing = false;
    volatile bool mLoadingFailed = false;
    volatile bool mCursorThreadRunning = false;
    bool mCustomCursors = false;
    bool mForcePresent = false;
    int mLoadingTaskTotal = 0;
    int mLoadingTasksDone = 0;

    // Demo state.
    bool mRecording = false;
    bool mPlaying = false;
    bool mWindowClosed = false;
    std::string mDemoFilePrefix = kDefaultDemoPrefix;
    std::string mDemoFileName = mDemoFilePrefix + ".dmo";
    Buffer* mDemoBuffer = nullptr;
    int mLastEventUpdate = 0;
    bool mLoadingSeen = false;
    int mReplayMouseX = 0;
    int mReplayMouseY = 0;
    int mDemoTotalUpdates = 0;
    bool mDemoHeaderPending = true;
    bool mDemoShortForm = false;
    int mDemoCommand = 0;
    std::vector<DemoMarker> mDemoMarkers;
    // Set from any thread (the crash catcher) to stop every recorder before
    // the recording is saved; never cleared.
    std::atomic<bool> mDemoFrozen{false};
    // Recorders inside a write; a freeze waits (bounded) for them to leave.
    std::atomic<int> mDemoWritersActive{0};

    bool mDebugKeysEnabled = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    int mRefreshRate = kDefaultRefreshRate;
    bool mVSyncUpdates = false;
    bool mVSyncBroken = false;
    int mVSyncBrokenCount = 0;
    DWORD mVSyncBrokenTestStartTick = 0;
    int mVSyncBrokenTestUpdates = 0;
    bool mWaitForVSync = false;
    bool mSoftVSyncWait = true;
    bool m3DSettingChanged = false;
    bool mAutoEnable3D = false;
    bool mTest3D = false;
    int mMinVidMemory3D = kDefaultMinVidMemory3D;
    int mRecommendedVidMemory3D = kDefaultRecommendedVidMemory3D;
    StringTable mStringTable;
    ResourceManager* mResourceManager = nullptr;

public:
    VellAppBase();

    // ---- Virtual operations, in table order ----
    virtual bool ProcessTimeSlice(bool allowSleep);
    virtual void TickFrame();
    virtual bool RunUpdate();
    virtual void TickFraction(float fraction);
    virtual void CreateMainWindow();
    virtual void ApplyCursor();
    virtual void RestoreImages();
    virtual void ReleaseImageSurfaces();
    virtual void FreeAllImageCaches();
    virtual void OnLoadingComplete();
    virtual ~VellAppBase();
    virtual MusicInterface* MakeMusicPlayer(HWND window);
    virtual void AfterInitHook();
    virtual void OnShutdownHook();
    virtual void RunEndedHook();
    virtual void LoadingThreadBody();
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual Dialog* CreateDialog(int dialogId, bool modal, const std::string& header,
                                 const std::string& lines, const std::string& footer,
                                 int buttonMode);
    virtual void PreWindowHook();
    virtual void EnterPopup();
    virtual void LeavePopup();
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
    virtual void ShowFatalPopup(const std::string& text);
    virtual void AppendScreensaverLog(const std::string& text);
    virtual void DeferWidgetDelete(Widget* widget);
    virtual void OnBrowseFailed(const std::string& address);
    virtual void OnBrowseDone(const std::string& address);
    virtual bool OpenWebAddress(const std::string& address, bool quitAfter);
    // The desktop has no program that can open the address, whether it said
    // so at once or late; a still pending browse of it has failed first. A
    // browse failed only for want of an answer in time does not come here,
    // so the program may tell the user.
    virtual void OnBrowseRefused(const std::string& address);
    virtual std::string ReadProductVersion(const std::string& filePath);
    virtual void HideApp();
    virtual std::string DescribeSession();
    virtual void AddCrashReportFields(FormFieldMap& fields);
    virtual void BeginShutdown();
    virtual void ReadCommandLine();
    virtual void ParseCommandLineText(const std::string& text);
    virtual void ApplyCommandLineSwitch(const std::string& name, const std::string& value);
    virtual void Run();
    virtual void Initialize();
    virtual void PreDisplayResetHook();
    virtual bool KeepFolderHook(const std::string& programFolder);
    virtual void PlayEffect(int soundId, double pan);
    virtual void PlayEffect(int soundId);
    virtual double MasterLevel();
    virtual double MusicLevel();
    virtual double EffectsLevel();
    virtual bool IsSilenced();
    virtual void SetMasterLevel(double level);
    virtual void SetMusicLevel(double level);
    virtual void SetEffectsLevel(double level);
    virtual void Silence(bool automatic);
    virtual void Unsilence(bool automatic);
    virtual double LoadingProgress();
    virtual DDImage* LoadImageFile(const std::string& fileName, bool checkTransparency);
    virtual SharedImageHandle AcquireSharedImage(const std::string& fileName,
                                                 const std::string& variant, bool* created);
    virtual void ChangeDisplayMode(bool windowed, bool use3D, bool force);
    virtual void ChangeDisplayMode(bool windowed);
    virtual void ChangeDisplayMode();
    virtual void SetVideoMemoryScreen(bool inVideoMemory);
    virtual Dialog* OpenDialog(int dialogId, bool modal, const std::string& header,
                               const std::string& lines, const std::string& footer, int buttonMode);
    virtual Dialog* FindDialog(int dialogId);
    virtual void RegisterDialog(Dialog* dialog);
    virtual void RegisterDialog(int dialogId, Dialog* dialog);
    virtual void DismissDialog(Dialog* dialog);
    virtual bool DismissDialog(int dialogId);
    virtual int DialogCount();
    virtual void OnModalDialogAdded();
    virtual void OnModalDialogRemoved();
    virtual void OnAppGotFocus();
    virtual void OnAppLostFocus();
    virtual bool AltKeyHandled(int character);
    virtual bool HandleDebugKey(int virtualKey);
    virtual bool DebugKeyFromThread(int virtualKey, bool ctrlDown, bool altDown);
    virtual void CloseRequestFromThread();
    virtual void On3DTestHook();
    virtual std::string GetCrashAttachmentName();
    virtual bool QueryHook(int first, int second);
    // The draw pass; true when a frame was presented.
    virtual bool PaintDirty();
    virtual void PresentFrame(Rect* rect);
    // Presents the frame just painted: only the parts drawn when it was
    // drawn in parts.
    void PresentPaintedFrame();
    void NotePresentResult(bool presented);
    bool MayPresent() const;
    virtual void PreLoadSettingsHook();
    virtual void RunLoop();
    virtual bool StepOnce(bool* updated);
    virtual bool StepUntilUpdated();

    // DialogListener: dialog buttons become button ids of the application.
    void DialogButtonPressed(int dialogId, int buttonId) override;
    void DialogButtonReleased(int dialogId, int buttonId) override;

    // ---- Registry values and string table ----
    bool RegWriteValue(const std::string& valueName, DWORD type, const BYTE* data, DWORD size);
    bool RegWriteString(const std::string& valueName, const std::string& text);
    bool RegWriteInt(const std::string& valueName, int value);
    bool RegWriteBool(const std::string& valueName, bool value);
    bool RegReadValue(const std::string& valueName, DWORD* type, BYTE* data, DWORD* size);
    bool RegReadString(const std::string& valueName, std::string& text);
    bool RegReadInt(const std::string& valueName, int& value);
    bool RegReadBool(const std::string& valueName, bool& value);
    void RegDeleteSettingValue(const std::string& valueName);
    void DefineString(const std::string& id, const std::string& text);
    std::string LookupString(const std::string& id, const std::string& defaultText);

    // ---- Demo-aware files and values ----
    bool LoadDemoFile(std::string& errorText);
    void SaveDemoFile();
    void ReplayDemoEvents();
    void DemoPassData(Buffer& buffer);
    void DemoPassString(std::string& text);
    void DemoPassBool(bool& value);
    bool SaveBytesFile(const std::string& fileName, const void* bytes, int count);
    bool SaveBufferFile(const std::string& fileName, const Buffer& buffer);
    bool LoadBufferFile(const std::string& fileName, Buffer& buffer, bool bypassDemo = false);
    bool FileIsPresent(const std::string& fileName);
    // The delta of a new event, with the filler events a long gap needs.
    void WriteDemoTimeDelta();
    // Reads the next header when one is pending; true when its event is due
    // at the current update.
    bool ReadDemoCommandHeader();
    // Any thread: stops every recorder, appends the end-of-recording event
    // and writes the demo file. False when nothing was being recorded (or
    // it was already frozen).
    bool FreezeAndSaveDemo();
    bool DemoFrozen() const { return mDemoFrozen.load(); }
    // HTTP results. Recording: appends the result. Playing: when the due
    // pending event is this transfer's result, takes it and returns true;
    // otherwise leaves the stream where it was.
    void DemoRecordHttpResult(int transferId, int result, const std::string& content);
    bool DemoTakeHttpResult(int transferId, int& result, std::string& content);
    // Remaining time of the playback at the current update, in milliseconds.
    int DemoRemainingMs() const;
    // Playback keys typed while a demo plays; they never reach the widgets.
    void HandleDemoPlaybackKey(int character);
    void ToggleDemoSound();

    // ---- Window, input and cursor ----
    void SetCursorMode(int mode);
    void SetCustomCursors(bool on);
    void UpdateFocusState();
    void ClearKeyState();
    void SetClipboardText(const std::string& text);
    std::string GetClipboardText();
    bool DispatchQueuedMessages(bool oneOnly);
    // The window procedure's work once the window's application is known.
    LRESULT HandleWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Main-loop timing ----
    void ResetTiming(bool discard);
    void AccumulateLag();

    // ---- Threads and deferred deletion ----
    void LaunchLoaderThread();
    void WaitForLoadingThread();
    void LaunchCursorThread();
    void CursorThreadLoop();
    void RunDeferredDeletes();

    // ---- Start-up and shutdown ----
    void LoadResourceManifest(const std::string& manifestName);
    void ShowResourceError(bool exitAfter);
    void RestoreAndExit(int exitCode);
    bool IsScreensaverMode() const { return mScreensaverMode; }

    // ---- Display modes, images and the shared-image table ----
    void RegisterImage(MemoryImage* image);
    void UnregisterImage(MemoryImage* image);
    void ReleaseImageTextures(MemoryImage* image);
    bool Uses3D();
    bool Supports3D();
    bool Recommends3D();
    void Switch3D(bool use3D, bool recreate);
    void NoteDisplayMode();
    DDImage* DuplicateImage(Image* image);
    DDImage* CopyImageRect(Image* image, const Rect& rect);
    void PurgeSharedImages();

    // ---- Developer tools ----
    void ShowVideoStats();
    void SaveScreenshot();
    // False, after a message box, when the folder could not be made.
    bool DumpImageList();
    void DrawFpsOverlay();
    void DrawMousePositionOverlay(int x, int y);
    void DrawDemoClockOverlay();

private:
    // Main-loop state kept per application rather than per process, so
    // that successive application objects in one process start clean.
    bool mIdlePause = false;
    bool mDisplayLost = false;
    DWORD mLastRecoveryTick = 0;
    DWORD mLastIdleCheck = 0;
    DWORD mLastTimeoutRead = 0;
    DWORD mIdleThresholdMs = kDefaultIdleThresholdMs;
    bool mScreenSaverEnabled = true;
    bool mFastForwardStarted = false;
    DWORD mFastForwardDrawTick = 0;
    // When the last paint began, to draw no more often than the display shows.
    DWORD mLastDrawStartTick = 0;
    // What a draw pass did with the updates made since the last draw.
    enum class PaintOutcome {
        Presented,  // shown in a presented frame
        Skipped,    // no frame, and none is owed to them any more
        Deferred    // the display could not show a frame yet: they stay due
    };
    // The outcome of the last draw pass, for the loop to read after it: a
    // program's own draw pass still runs through PaintDirty.
    PaintOutcome mLastPaintOutcome = PaintOutcome::Skipped;

    bool IsVSyncPacedSlice() const;
    void TestUpdateSpeed(DWORD now);
    void HandleLoadingCompletion();
    bool RunFastForward(double fraction);
    void CatchUp(double updateLength, double fraction, bool vsyncPaced);
    void UpdateIdlePause(DWORD now);
    PaintOutcome PaintPass();
    PaintOutcome EndPaintWithoutDraw();
    DWORD MsUntilDisplayShows(DWORD now) const;
    bool DrawIsOwed(int drawEvery) const;
    int PaintOrRest(double updateLength, int drawEvery);
    void PaintPendingUpdates();
    void RecoverDisplay();
    void AttachScreenImage();

    // Overlay fonts and images, made on first use.
    DebugOverlayState* mOverlayState = nullptr;
    DebugOverlayState& OverlayState();
    void PrepareDebugOverlays();
    void DrawDebugOverlays();
    void ReleaseDebugOverlays();
    void ToggleOverlay(bool nextMode);
    void ToggleProfiling();
    void ReloadTunedConstants();
    void SwitchModeAndReport();
    void ToggleSlowMotion();

    LRESULT QueueWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void DispatchOneMessage(const QueuedMessage& msg);
    void NoteWindowPosition();
    void NoteMinimized(bool minimized);
    void DispatchKeyDown(int key);
    void DispatchTimerTick();
    void CheckForLateBrowseRefusal();
    void TakeLateBrowseRefusal();
    bool BrowseStillPending(const std::string& address) const;
    void DispatchMouseMessage(const QueuedMessage& msg);
    void RecordQueuedMessage(const QueuedMessage& msg);
    void RecordMouseInside(bool inside);
    // Demo stream helpers.
    bool BeginDemoWrite();
    void WriteDemoTimeDeltaAt(int update);
    void WriteDemoFile(int totalUpdates);
    void EndDemoWrite();
    void WriteDemoHeader(bool shortForm, int command);
    bool DemoStreamEnded() const;
    bool TakeDemoSyncEvent();
    int BoundDemoLength(int length) const;
    void ApplyDemoEvent();
    void FollowReplayedPointer();
    void RecordDemoScreenMode();
    void ReadDemoStartScreenMode();
    void TakeDemoScreenMode();
    void RecordDemoLoadingComplete();
    void RecordDemoEvent(int command);
    void RecordDemoBit(int command, bool bit);
    bool ReadDemoRegistryValue(DWORD* type, BYTE* data, DWORD* size);
    void RecordDemoRegistryRead(bool found, DWORD type, const BYTE* data, DWORD size);
    void PlaySystemMenuSound();
    bool StartThread(void (*entry)(void*));
    bool DirectXModulesMissing() const;
    void EnforceSingleInstance();
    void ReportRun(DWORD startTime);
    void RestoreFullScreenMode();
    void AskAboutHardwareAcceleration();
    void StopThreadsForExit();

    VellAppBase(const VellAppBase&) = delete;
    VellAppBase& operator=(const VellAppBase&) = delete;
};

}  // namespace Vell
