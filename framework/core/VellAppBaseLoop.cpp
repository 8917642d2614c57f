// The main loop: a fixed-step scheduler that turns real time into counted
// updates of one update period each, drains input between updates and
// paces the draws.
#include <algorithm>
#include <cmath>

#include "framework/core/VellAppBase.h"
#include "framework/core/VellAppBaseInternal.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDImage.h"
#include "framework/media/DDInterface.h"
#include "framework/media/MusicInterface.h"
#include "framework/media/DSoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"
#include "platform/winmm/Time.h"

namespace Vell {

namespace {

// Upper bound on the time owed to updates. After a stall of several seconds, a 10 ms period
// catches up at most 20 updates instead of hundreds.
const double kMaxLagMs = 200.0;
const int kDrawEveryUpdates = 10;
const int kDiscardTimingMs = 1000;
const DWORD kIdleCheckIntervalMs = 1000;
const DWORD kScreenSaverReadIntervalMs = 10000;
const DWORD kForcedPresentIntervalMs = 1000;
const DWORD kFastForwardDrawIntervalMs = 1000;
const DWORD kRecoveryIntervalMs = 1000;
const DWORD kTooFastWindowMs = 800;
const int kTooFastStrikes = 3;
const int kMaxLoadingPacingSleepMs = 250;
const DWORD kLoadingDrawMinWorkMs = 15;
const DWORD kLoadingDrawExtraMs = 35;
// A present this much sooner than the display's frame time still counts as
// on time: tick readings jitter by a millisecond or so.
const DWORD kPresentSlackMs = 2;
// Subtracted from the lag after each refresh-tied update; the single
// precision 0.2 is what the pacing was tuned with.
const double kVSyncLagTrim = (double)0.2f;

}  // namespace

void VellAppBase::RunLoop()
{
    while (!mShuttingDown) {
        // A set mLeaveStep makes StepOnce return false and so ends StepUntilUpdated. It is cleared
        // here so that the next round can step again.
        mLeaveStep = false;
        StepUntilUpdated();
    }
}

bool VellAppBase::StepUntilUpdated()
{
    for (;;) {
        bool updated = false;
        if (!StepOnce(&updated))
            return false;
        if (updated)
            return true;
    }
}

// Each call does one stage of a step: input, then deciding between update and draw, then catching
// up if an update ran. An ended step starts over with input. False is returned just when
// mLeaveStep asks to get out.
bool VellAppBase::StepOnce(bool* updated)
{
    if (updated != nullptr)
        *updated = false;
    if (mLeaveStep)
        return false;
    if (mStepState == STEP_ENDED)
        mStepState = STEP_INPUT;
    mStepDepth++;

    if (mStepState == STEP_INPUT) {
        MSG msg;
        while (!mShuttingDown && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        ReplayDemoEvents();
        // Deciding begins once the queue reports nothing more to dispatch; until then the next
        // call comes back to the input stage.
        if (!DispatchQueuedMessages(true))
            mStepState = STEP_DECIDE;
    } else if (mStepMode == STEP_MODE_HOLD) {
        PaintPendingUpdates();
        Sleep(mUpdatePeriod);
        mStepState = STEP_ENDED;
    } else if (mStepMode == STEP_MODE_ONE_UPDATE) {
        // The mode falls back to holding before the update runs, so one request yields one update.
        mStepMode = STEP_MODE_HOLD;
        if (RunUpdate())
            mUpdatedSinceDraw = true;
        TickFraction(1.0f);
        PaintDirty();
    } else {
        int updatesBefore = mUpdateCount;
        ProcessTimeSlice(true);
        if (updated != nullptr)
            *updated = mUpdateCount != updatesBefore;
    }

    mStepDepth--;
    return true;
}

// True when presenting itself waits for the display and can set the pace. A last paint that
// presented nothing did not wait, so the clock has to take over; the same goes for playback and
// for a display found to run too fast.
bool VellAppBase::IsVSyncPacedSlice() const
{
    if (mPlaying || !mVSyncUpdates || mDrewNothing || mVSyncBroken)
        return false;
    return !mDisplayWindowed || (mWaitForVSync && !mSoftVSyncWait);
}

// Runs one slice of the current step. With allowSleep false it returns false at the points where
// it would have to wait, so the caller can do the waiting.
bool VellAppBase::ProcessTimeSlice(bool allowSleep)
{
    if (mLoadingFailed) {
        BeginShutdown();
        if (mShuttingDown)
            return true;
    }

    bool vsyncPaced = IsVSyncPacedSlice();
    double updateLength;
    double fraction;
    if (mVSyncUpdates) {
        // Ties a step to one display frame. At 60 Hz, a 10 ms period and multiplier 1, a step
        // lasts 16.67 ms and is worth 1.667 updates, which CatchUp spreads over whole updates.
        updateLength = 1000.0 / mRefreshRate / mUpdateMultiplier;
        fraction = 1000.0 / ((double)mRefreshRate * mUpdatePeriod);
    } else {
        updateLength = mUpdatePeriod / mUpdateMultiplier;
        fraction = 1.0;
    }

    // Tested before the pause, so that a single step or a jump also works while playback is
    // paused.
    if (mPlaying && (mUpdateCount < mFastForwardTarget || mRunToEnd)) {
        if (RunFastForward(fraction))
            return true;
    }

    if (mPaused || mUpdateMultiplier <= 0.0) {
        PaintPendingUpdates();
        RunDeferredDeletes();
        mStepState = STEP_ENDED;
        // Nothing can run: give the processor back instead of spinning.
        if (allowSleep)
            Sleep(mUpdatePeriod);
        return true;
    }

    DWORD now = timeGetTime();
    int slept = 0;
    // A slice paced by the display skips this, since the present's wait already accounts for the
    // time; PaintPass still adds lag after presenting.
    if (!vsyncPaced)
        AccumulateLag();

    bool draw = mStepState != STEP_DECIDE && mStepState != STEP_CATCH_UP;
    // The limit grows with the speed: at multiplier 1.5, a draw is owed after 15 passes rather
    // than 10.
    const int drawEvery = (int)std::ceil(mUpdateMultiplier * kDrawEveryUpdates);
    if (mStepState == STEP_DECIDE) {
        mPassesSinceDraw++;
        // An owed draw wins even when updates are behind, so a slow machine still shows progress.
        // Otherwise, display pacing draws when an update is waiting to be shown and lag is under
        // three quarters of a step, and clock pacing draws when less than one step of lag has
        // built up.
        if (DrawIsOwed(drawEvery))
            draw = true;
        else if (vsyncPaced)
            draw = mUpdatedSinceDraw && (double)(int)(updateLength * 0.75) > mLag;
        else
            draw = mLag < updateLength;

        if (!draw) {
            if (!mPlaying && mUpdateMultiplier == 1.0)
                TestUpdateSpeed(now);
            if (RunUpdate()) {
                // The extra updates and the lag deduction follow in the next call, without taking
                // input in between.
                mStepState = STEP_CATCH_UP;
                mUpdatedSinceDraw = true;
            } else {
                // No update may run now (an idle pause, or a playback waiting
                // for its loading or out of events): end the step, so that
                // input, a close request above all, is taken again, and sleep
                // rather than deciding again at once.
                mStepState = STEP_ENDED;
                if (!allowSleep)
                    return false;
                Sleep(mUpdatePeriod);
                slept = mUpdatePeriod;
            }
        }
    } else if (mStepState == STEP_CATCH_UP) {
        CatchUp(updateLength, fraction, vsyncPaced);
    }

    if (draw) {
        mStepState = STEP_ENDED;
        int rest = PaintOrRest(updateLength, drawEvery);
        if (rest > 0) {
            if (!allowSleep)
                return false;
            mSleepCount++;
            Sleep(rest);
            slept = rest;
        }
    }

    if (mLoadingPacing) {
        // Rests for twice the time worked, less any sleep already taken, to leave the loader the
        // processor. A slice of 20 ms work without sleep pauses 40 ms; long slices stop at 250 ms.
        int worked = (int)(timeGetTime() - now) - slept;
        int pause = std::min(2 * worked - slept, kMaxLoadingPacingSleepMs);
        if (pause >= 0) {
            if (!allowSleep)
                return false;
            Sleep(pause);
        }
    }
    RunDeferredDeletes();
    return true;
}

void VellAppBase::CatchUp(double updateLength, double fraction, bool vsyncPaced)
{
    mStepState = STEP_ENDED;
    // The slice has already run one update, so just the excess is carried. At 1.667 per step the
    // accumulator goes 0.667, then 1.333, which runs an extra update and leaves 0.333; three steps
    // give five updates, or 50 ms of 10 ms periods.
    mFractionAccumulator += fraction - 1.0;
    RunDeferredDeletes();
    while (mFractionAccumulator >= 1.0) {
        ReplayDemoEvents();
        mPassesSinceDraw++;
        if (!RunUpdate())
            break;
        RunDeferredDeletes();
        mFractionAccumulator -= 1.0;
    }
    TickFraction((float)fraction);
    RunDeferredDeletes();

    // One step length is taken off however many updates ran, because that length already covers
    // the extra ones.
    mLag -= updateLength;
    if (vsyncPaced) {
        mLag -= kVSyncLagTrim;
        if (mLag <= 0.0)
            mLag = 0.0;
    }
    // During the discard window measured time is dropped, so the delay that led to ResetTiming is
    // not made up by extra updates.
    if (mTimingDiscardCountdown > 0)
        mLag = 0.0;
}

// Runs updates back to back without regard to real time. True means a frame was painted and the
// slice is over; false lets ProcessTimeSlice go on as usual.
bool VellAppBase::RunFastForward(double fraction)
{
    // Mutes once per run, since the flag stays set across slices. A single step keeps its sound.
    if (!mMutedForFastForward && !mSingleStep) {
        mMutedForFastForward = true;
        Silence(true);
    }
    if (!mFastForwardStarted) {
        mFastForwardStarted = true;
        mFastForwardDrawTick = GetTickCount();
    }
    while (mUpdateCount < mFastForwardTarget || mRunToEnd) {
        // Restarted on every pass, so that time spent here does not turn up as lag once normal
        // pacing resumes.
        ResetTiming(false);
        int updatesBefore = mUpdateCount;
        ReplayDemoEvents();
        if (RunUpdate()) {
            mFractionAccumulator += fraction - 1.0;
            RunDeferredDeletes();
            while (mFractionAccumulator >= 1.0) {
                ReplayDemoEvents();
                if (!RunUpdate())
                    break;
                RunDeferredDeletes();
                mFractionAccumulator -= 1.0;
            }
            TickFraction((float)fraction);
            RunDeferredDeletes();
        }
        // No update may run now: the slice goes on as an ordinary one, which
        // waits and then takes input again; the request stays.
        if (mUpdateCount == updatesBefore)
            return false;
        if (GetTickCount() - mFastForwardDrawTick >= kFastForwardDrawIntervalMs || mSingleStep) {
            mSingleStep = false;
            mFastForwardTarget = 0;
            mRunToEnd = false;
            mFastForwardDrawTick = GetTickCount();
            PaintDirty();
            return true;
        }
    }
    if (mMutedForFastForward) {
        mMutedForFastForward = false;
        // Sounds started during the skip are stopped before the volume returns, or they would
        // suddenly be heard.
        if (mSoundManager != nullptr)
            mSoundManager->StopAll();
        Unsilence(true);
    }
    return false;
}

void VellAppBase::TestUpdateSpeed(DWORD now)
{
    mVSyncBrokenTestUpdates++;
    // A batch is about one second's worth of updates: a 10 ms period gives 1009 / 10 = 100.
    // Finishing it within 800 ms is a strike, three in a row set mVSyncBroken, and one slower
    // batch starts the count again.
    if (mVSyncBrokenTestUpdates < (mUpdatePeriod + 999) / mUpdatePeriod)
        return;
    if (now - mVSyncBrokenTestStartTick <= kTooFastWindowMs) {
        mVSyncBrokenCount++;
        if (mVSyncBrokenCount >= kTooFastStrikes)
            mVSyncBroken = true;
    } else {
        mVSyncBrokenCount = 0;
    }
    mVSyncBrokenTestStartTick = now;
    mVSyncBrokenTestUpdates = 0;
}

void VellAppBase::AccumulateLag()
{
    DWORD t = timeGetTime();
    // Zero means there is no earlier reading, so the first call just sets the starting point.
    if (mLastLagTick != 0) {
        // Unsigned subtraction gives the right distance even when the millisecond clock wraps
        // around.
        int elapsed = (int)(t - mLastLagTick);
        mLag = std::min(mLag + elapsed, kMaxLagMs);
        if (mTimingDiscardCountdown > 0)
            mTimingDiscardCountdown = std::max(mTimingDiscardCountdown - elapsed, 0);
    }
    mLastLagTick = t;
}

void VellAppBase::ResetTiming(bool discard)
{
    mLastLagTick = timeGetTime();
    mLag = 0.0;
    if (discard)
        mTimingDiscardCountdown = kDiscardTimingMs;
}

void VellAppBase::HandleLoadingCompletion()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    // Set before the hook runs, so an update run from inside the hook does not handle the
    // completion a second time.
    mLoadingCompleteHandled = true;
    mLoadingPacing = false;
    // Recorded before the hook, whose own demo-passed results follow it.
    RecordDemoLoadingComplete();
    OnLoadingComplete();
}

// False means that no update was counted and nothing ticked; callers then stop catching up and
// wait.
bool VellAppBase::RunUpdate()
{
    if (mIdlePause)
        return false;
    if (mPlaying) {
        if (mLoadingDone && !mLoadingCompleteHandled && mLoadingSeen)
            HandleLoadingCompletion();
        // Playback must meet the end of loading at the recorded point. If just one of "handled"
        // and "seen" is set, updates hold until the other follows. They also stop at the last
        // recorded event.
        if (mLoadingCompleteHandled != mLoadingSeen || mUpdateCount == mLastEventUpdate)
            return false;
    } else if (mLoadingDone && !mLoadingCompleteHandled) {
        HandleLoadingCompletion();
    }
    TickFrame();
    return true;
}

void VellAppBase::TickFrame()
{
    // The count and the music go on while minimized, but widgets are not ticked.
    mUpdateCount++;
    if (!mMinimized && mWidgetManager != nullptr)
        mWidgetManager->TickWidgets();
    if (mMusicInterface != nullptr)
        mMusicInterface->Update();
    PurgeSharedImages();
}

void VellAppBase::TickFraction(float fraction)
{
    // Fractional ticks exist for updates tied to the display rate; the call does nothing
    // otherwise.
    if (mVSyncUpdates && !mMinimized && mWidgetManager != nullptr)
        mWidgetManager->TickWidgetsF(fraction);
}

VellAppBase::PaintOutcome VellAppBase::EndPaintWithoutDraw()
{
    // The waiting updates count as dealt with. Noting that nothing was drawn makes
    // IsVSyncPacedSlice fall back to the clock, since no present held the loop back.
    mUpdatedSinceDraw = false;
    mDrewNothing = true;
    return PaintOutcome::Skipped;
}

bool VellAppBase::DrawIsOwed(int drawEvery) const
{
    return mPassesSinceDraw >= drawEvery && mLoadingCompleteHandled;
}

// Returns the milliseconds the caller should sleep, with zero or less meaning no sleep. With a
// step of 16.67 ms and 10 ms of lag, the rest is 7 ms.
int VellAppBase::PaintOrRest(double updateLength, int drawEvery)
{
    // The rest is rounded up: a part of a millisecond left to an update tied
    // to the display rate would otherwise be spun away.
    if (!mUpdatedSinceDraw) {
        mPassesSinceDraw = 0;
        return (int)std::ceil(updateLength - mLag);
    }
    // A draw pass that does not reach ours counts as one that skipped.
    mLastPaintOutcome = PaintOutcome::Skipped;
    PaintDirty();
    if (mLastPaintOutcome != PaintOutcome::Deferred) {
        mPassesSinceDraw = 0;
        return 0;
    }
    // The display could not show the frame yet and it stays due. A draw
    // owed after a run of updates is not traded for more updates: the loop
    // waits for the display instead.
    if (DrawIsOwed(drawEvery))
        return (int)MsUntilDisplayShows(timeGetTime());
    return (int)std::ceil(updateLength - mLag);
}

void VellAppBase::PaintPendingUpdates()
{
    // Updates stopped (a pause, a hold, a recording's end) are still shown.
    if (mUpdatedSinceDraw)
        PaintDirty();
}

DWORD VellAppBase::MsUntilDisplayShows(DWORD now) const
{
    // The soft vertical-blank wait paces presents on its own.
    if (mDDInterface == nullptr || mForcePresent ||
        (mWaitForVSync && mDisplayWindowed && mSoftVSyncWait))
        return 0;
    const DWORD frameMs = (DWORD)mDDInterface->mMillisecondsPerFrame;
    // Measured from the start of the last drawn pass. With 16 ms frames and 9 ms gone, waited is
    // 11 and the answer is 5; from 14 ms on it is 0.
    const DWORD waited = now - mLastDrawStartTick + kPresentSlackMs;
    return waited < frameMs ? frameMs - waited : 0;
}

bool VellAppBase::PaintDirty()
{
    mLastPaintOutcome = PaintPass();
    return mLastPaintOutcome == PaintOutcome::Presented;
}

VellAppBase::PaintOutcome VellAppBase::PaintPass()
{
    if (mDisplayLost) {
        // While the display is lost nothing is painted. The attempt to present is what detects its
        // return or, through NotePresentResult, starts a recovery.
        PresentFrame(nullptr);
        return EndPaintWithoutDraw();
    }
    PrepareDebugOverlays();

    DWORD t = timeGetTime();
    // Checked before mIdlePause is tested, so a pass that lifts the pause can go on to draw.
    if (t - mLastIdleCheck > kIdleCheckIntervalMs) {
        mLastIdleCheck = t;
        UpdateIdlePause(t);
    }
    if (mIdlePause)
        return EndPaintWithoutDraw();
    // A frame the display cannot show yet is not drawn; the updates it would
    // show stay due for the next paint.
    if (MsUntilDisplayShows(t) > 0) {
        mDrewNothing = true;
        return PaintOutcome::Deferred;
    }
    // While loading, draws are spaced out to leave the loader the processor.
    if ((int)(t - mNextDrawTick) < 0)
        return EndPaintWithoutDraw();

    bool drew = false;
    if (mWidgetManager != nullptr && mDDInterface != nullptr) {
        // Overlays are drawn over each frame and would pile up over parts.
        mWidgetManager->mScreenKeepsFrames =
            mDDInterface->KeepsFramesBetweenPresents() && !mDebugOverlayOn;
        // MayPresent refuses while this is set, so a present requested during painting cannot show
        // a half-drawn frame.
        mPainting = true;
        drew = mWidgetManager->PaintScreen();
        mPainting = false;
    }
    // Even when no widget painted, a present goes out after a second or when one is forced;
    // otherwise the pass ends here.
    if (!drew && t - mLastPresentTick < kForcedPresentIntervalMs && !mForcePresent)
        return EndPaintWithoutDraw();

    mLastDrawStartTick = t;
    mDrewNothing = false;
    mDrawCount++;
    mDrawTimeTotal += (int)(timeGetTime() - t);
    DrawDebugOverlays();
    if (mWaitForVSync && mDisplayWindowed && mSoftVSyncWait && mDDInterface != nullptr) {
        DWORD frameMs = (DWORD)mDDInterface->mMillisecondsPerFrame;
        DWORD sincePresent = timeGetTime() - mLastPresentTick;
        // The soft wait sleeps out what is left of the frame since the last present.
        if (sincePresent < frameMs)
            Sleep(frameMs - sincePresent);
    }
    mLastPresentTick = timeGetTime();
    PresentPaintedFrame();
    // Taken right after the present, so the time it blocked is counted as lag even in slices paced
    // by the display.
    AccumulateLag();
    mLastPresentDuration = (int)(timeGetTime() - mLastPresentTick);

    DWORD now = timeGetTime();
    if (mLoadingThreadStarted && !mLoadingDone) {
        DWORD work = std::max<DWORD>(now - t, kLoadingDrawMinWorkMs);
        // The gap grows with the cost of drawing: 20 ms of work puts the next draw 55 ms after the
        // previous due time, and very short work still gives 50 ms. A due time already past is
        // moved up to now, so missed draws do not pile up.
        mNextDrawTick += work + kLoadingDrawExtraMs;
        if ((int)(mNextDrawTick - now) < 0)
            mNextDrawTick = now;
    } else {
        mNextDrawTick = now;
    }
    mUpdatedSinceDraw = false;
    mForcePresent = false;
    return PaintOutcome::Presented;
}

void VellAppBase::AttachScreenImage()
{
    RestoreImages();
    if (mWidgetManager != nullptr) {
        mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
        // The whole tree is marked because the newly obtained screen image needs a complete
        // repaint.
        mWidgetManager->DirtyWholeTree();
    }
}

void VellAppBase::RecoverDisplay()
{
    mLastRecoveryTick = GetTickCount();
    // The widget manager's screen image and the image surfaces are let go before Init, which sets
    // the display up anew; AttachScreenImage connects them again after success.
    if (mWidgetManager != nullptr)
        mWidgetManager->mScreenImage = nullptr;
    PreDisplayResetHook();
    ReleaseImageSurfaces();
    int result = mDDInterface->Init(mHWnd, mDisplayWindowed);
    NoteDisplayMode();
    if (mWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mActive) {
            ChangeDisplayMode(false);
            mWindowedImpossible = true;
        }
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        Switch3D(false, true);
    } else if (result == DDInterface::RESULT_OK) {
        AttachScreenImage();
    }
}

void VellAppBase::PresentFrame(Rect* rect)
{
    if (MayPresent())
        NotePresentResult(mDDInterface->Redraw(rect));
}

void VellAppBase::PresentPaintedFrame()
{
    // Without a list of painted areas, or when a present is forced, the whole frame is shown;
    // otherwise just the parts that changed.
    if (mWidgetManager == nullptr || mWidgetManager->mPaintedAreas.empty() || mForcePresent)
        PresentFrame(nullptr);
    else if (MayPresent())
        NotePresentResult(mDDInterface->RedrawParts(mWidgetManager->mPaintedAreas));
}

bool VellAppBase::MayPresent() const
{
    return !mPainting && !mShuttingDown && !mIdlePause && mDDInterface != nullptr;
}

// The display counts as lost until a present succeeds. An active application tries recovery after
// every failure unless minimized; an inactive one does so just in windowed display and at least a
// second after the last attempt.
void VellAppBase::NotePresentResult(bool presented)
{
    if (presented) {
        mDisplayLost = false;
        mLastRecoveryTick = 0;
        return;
    }
    gD3DRenderTargetFailed = false;
    mDisplayLost = true;
    if (mMinimized)
        return;
    bool mayRecover =
        mActive || (GetTickCount() - mLastRecoveryTick > kRecoveryIntervalMs && mDisplayWindowed);
    if (mayRecover)
        RecoverDisplay();
}

void VellAppBase::UpdateIdlePause(DWORD now)
{
    if (!mDisplayWindowed || mScreensaverMode)
        return;
    if (now - mLastTimeoutRead > kScreenSaverReadIntervalMs) {
        mLastTimeoutRead = now;
        UINT timeoutSeconds = 0;
        BOOL enabled = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &timeoutSeconds, 0);
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &enabled, 0);
        // Pauses two seconds ahead of the screen saver: a 600 second timeout gives 598000 ms.
        // Timeouts of three seconds or less are held at one second.
        mIdleThresholdMs = (DWORD)std::max((int)timeoutSeconds - 2, 1) * 1000;
        mScreenSaverEnabled = enabled != FALSE;
        if (!mScreenSaverEnabled)
            mIdlePause = false;
    }
    LASTINPUTINFO info;
    info.cbSize = sizeof(info);
    info.dwTime = 0;
    // An input tick later than now is replaced by now, because the unsigned subtraction below
    // would turn it into an enormous idle time.
    if (GetLastInputInfoFunction() != nullptr && GetLastInputInfoFunction()(&info))
        mLastInputTick = (int)(info.dwTime - now) < 0 ? info.dwTime : now;
    if (!mScreenSaverEnabled)
        return;
    DWORD idle = now - mLastInputTick;
    if (mIdlePause) {
        BOOL running = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
        // Fresh input alone does not end the pause while the screen saver is still running. Once
        // it ends, everything is repainted.
        if (!running && idle < mIdleThresholdMs) {
            mIdlePause = false;
            if (mWidgetManager != nullptr)
                mWidgetManager->DirtyWholeTree();
        }
    } else if (idle > mIdleThresholdMs) {
        mIdlePause = true;
    }
}

}  // namespace Vell
