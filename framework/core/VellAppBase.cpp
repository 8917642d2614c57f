#include "framework/core/VellAppBase.h"

#include <cstring>

namespace Vell {

VellAppBase* gVellApp = nullptr;
HINSTANCE gHInstance = nullptr;

namespace {
const char* const kDefaultProductName = "Product";
const char* const kDefaultTitle = "VellApp";
const char* const kDefaultDemoPrefix = "vellapp";
const int kDefaultWidth = 640;
const int kDefaultHeight = 480;
const int kDefaultBitsPerPixel = 16;
const double kDefaultVolume = 0.85;
const int kDefaultUpdatePeriodMs = 10;
const int kDefaultRefreshRate = 100;
const int kDefaultMinVidMemory3D = 6;
const int kDefaultRecommendedVidMemory3D = 14;
}  // namespace

VellAppBase::VellAppBase() {
    gVellApp = this;
    SpeedLevel = 2;
    mSeed = 0;
    mProductName = kDefaultProductName;
    mTitle = kDefaultTitle;
    mTimingDiscardCountdown = 0;
    mPreferredX = -1;
    mPreferredY = -1;
    mWidth = kDefaultWidth;
    mHeight = kDefaultHeight;
    mBitsPerPixel = kDefaultBitsPerPixel;
    mMusicLevel = kDefaultVolume;
    mEffectsLevel = kDefaultVolume;
    mSavedMusicLevel = 0.0;
    mSavedEffectsLevel = 0.0;
    mNoSound = false;
    mUseFMod = false;
    mCommandLineRead = false;
    mInstanceMutex = nullptr;
    mSingleInstance = true;
    mNotifyMessage = 0;
    for (int i = 0; i < 512; i++)
        mSaturationTable[i] = (BYTE)(i < 256 ? i : 255);

    mWidgetManager = nullptr;
    mMainThreadId = 0;

    mHidden = false;
    mShuttingDown = false;
    mLeaveStep = false;
    mWindowed = true;
    mDisplayWindowed = true;
    mWindowedImpossible = false;
    mFullScreenImpossible = false;
    mInitialized = false;
    mStartTick = 0;
    mHWnd = nullptr;
    mInvisHWnd = nullptr;
    mScreensaverMode = false;
    mAllowMonitorPowerOff = true;
    mInPopup = false;
    mFullScreenFlip = true;
    mDDInterface = nullptr;
    mVideoMemoryScreen = false;
    mMusicInterface = nullptr;
    mSettingsLoaded = false;
    mBrowsePending = false;
    mQuitAfterBrowse = false;
    mBrowseStartTick = 0;
    mLastTimerTick = 0;
    mTimerRunStart = 0;
    mMuteCount = 0;
    mAutoMuteCount = 0;
    mMutedForFastForward = false;
    mMuteWhenInactive = true;
    mPurgeSharedImages = false;

    mPassesSinceDraw = 0;
    mUpdatePeriod = kDefaultUpdatePeriodMs;
    mPainting = false;
    mDrewNothing = false;
    mUpdatedSinceDraw = true;
    mFractionAccumulator = 0.0;
    mLag = 0.0;
    mLastLagTick = 0;
    mLastInputTick = 0;
    mSleepCount = 0;
    mDrawCount = 0;
    mUpdateCount = 0;
    mStepState = STEP_INPUT;
    mStepDepth = 0;
    mUpdateMultiplier = 1.0;
    mPaused = false;
    mFastForwardTarget = 0;
    mRunToEnd = false;
    mSingleStep = false;
    mLastPresentTick = 0;
    mNextDrawTick = 0;
    mStepMode = STEP_MODE_NORMAL;

    mCursorMode = CURSOR_POINTER;
    mSoundManager = nullptr;
    mHandCursor = nullptr;
    mDraggingCursor = nullptr;
    mMouseInside = false;
    mMainLoopRunning = false;
    mActive = false;
    mMinimized = false;
    mHasFocus = true;
    mDrawTimeTotal = 0;
    mDebugOverlayOn = false;
    mOverlayMode = 0;
    mLastPresentDuration = 0;

    mLoadingThreadWanted = true;
    mLoadingThreadStarted = false;
    mLoadingDone = false;
    mLoadingCompleteHandled = false;
    mLoadingPacing = false;
    mLoadingFailed = false;
    mCursorThreadRunning = false;
    mCustomCursors = false;
    mForcePresent = false;
    mLoadingTaskTotal = 0;
    mLoadingTasksDone = 0;

    mRecording = false;
    mPlaying = false;
    mWindowClosed = false;
    mDemoFilePrefix = kDefaultDemoPrefix;
    mDemoFileName = mDemoFilePrefix + ".dmo";
    mDemoBuffer = nullptr;
    mLastEventUpdate = 0;
    mLoadingSeen = false;
    mReplayMouseX = 0;
    mReplayMouseY = 0;

    mDebugKeysEnabled = false;
    mCtrlDown = false;
    mAltDown = false;
    mRefreshRate = kDefaultRefreshRate;
    mVSyncUpdates = false;
    mVSyncBroken = false;
    mVSyncBrokenCount = 0;
    mVSyncBrokenTestStartTick = 0;
    mVSyncBrokenTestUpdates = 0;
    mWaitForVSync = false;
    mSoftVSyncWait = true;
    m3DSettingChanged = false;
    mAutoEnable3D = false;
    mTest3D = false;
    mMinVidMemory3D = kDefaultMinVidMemory3D;
    mRecommendedVidMemory3D = kDefaultRecommendedVidMemory3D;
    mResourceManager = nullptr;
}

VellAppBase::~VellAppBase() {
    if (gVellApp == this)
        gVellApp = nullptr;
}

}  // namespace Vell
