// How often the main loop draws and presents a screen that changes on every
// update, against the display's refresh rate; and that a frame the display
// was not ready for is still shown once the updates stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/user32/User32.h"
#include "platform/winmm/Time.h"
#include "support/TestFolder.h"

namespace {

const int kMaxSteps = 100000;
// Once loaded, a draw is owed after at most this many update decisions.
const int kMostUpdatesWithoutADraw = 10;
// The lag is capped: after a long stall the loop owes this many updates.
const int kUpdatesOwedAfterAStall = 20;

// A screen that changes on every update, as an animated title does.
class AnimatedWidget : public Vell::Widget {
public:
    int draws = 0;
    int updates = 0;
    // The update the last drawn frame shows.
    int shownUpdate = 0;
    // The most updates a drawn frame moved on from the frame before it.
    int mostUpdatesBetweenDraws = 0;

    void Update() override
    {
        Vell::Widget::Update();
        updates++;
        RequestRedraw();
    }
    void Draw(Vell::Graphics*) override
    {
        draws++;
        mostUpdatesBetweenDraws = std::max(mostUpdatesBetweenDraws, updates - shownUpdate);
        shownUpdate = updates;
    }
};

// Records a playback of the given number of updates that ends as a crash
// leaves it: with no closing event, so its updates just stop.
void RecordCutDemo(const std::string& file, int updates)
{
    Vell::VellAppBase recorder;
    recorder.mRecording = true;
    recorder.mDemoFileName = file;
    recorder.mLoadingDone = true;
    while (recorder.mUpdateCount < updates)
        ASSERT_TRUE(recorder.RunUpdate());
    ASSERT_TRUE(recorder.FreezeAndSaveDemo());
}

class FramePacingTest : public DisplayFixture {
protected:
    void SetUp() override
    {
        VellUseVirtualClock(true);
        VellSetVirtualClock(100000);
        DisplayFixture::SetUp();
        mWidget.Resize(0, 0, 200, 150);
    }
    void TearDown() override
    {
        mApp->mWidgetManager->DetachChild(&mWidget);
        VellUseVirtualClock(false);
        DisplayFixture::TearDown();
    }

    // Opens the display at the given refresh rate with the widget on it, the
    // loading done and the loop's timing started.
    void OpenAt(int refreshRate)
    {
        mApp->mMainThreadId = GetCurrentThreadId();
        mApp->mLoadingCompleteHandled = true;
        DDrawTestSetMonitorFrequency(refreshRate);
        ASSERT_EQ(Vell::DDInterface::RESULT_OK, OpenWindowed(32));
        mApp->mWidgetManager->mScreenImage = mDisplay->GetScreenImage();
        mApp->mWidgetManager->AttachChild(&mWidget);
        mApp->ResetTiming(false);
    }

    // A fresh application at 60 Hz playing a cut recording of the given
    // number of updates.
    void PlayCutDemo(int updates)
    {
        const std::string file = mFolder.Path("cut.dmo");
        mApp.reset();
        RecordCutDemo(file, updates);
        MakeApp();
        mApp->mPlaying = true;
        mApp->mDemoFileName = file;
        std::string error;
        ASSERT_TRUE(mApp->LoadDemoFile(error)) << error;
        OpenAt(60);
        // The recording replays the loading's completion.
        mApp->mLoadingDone = true;
        mApp->mLoadingCompleteHandled = false;
    }

    void StepFor(DWORD ms)
    {
        const DWORD end = timeGetTime() + ms;
        for (int steps = 0; (int)(timeGetTime() - end) < 0 && steps < kMaxSteps; steps++)
            mApp->StepOnce(nullptr);
    }

    // Steps until done() holds; false when it did not within the step limit.
    template <class Done>
    bool StepUntil(Done done)
    {
        for (int steps = 0; steps < kMaxSteps && !done(); steps++)
            mApp->StepOnce(nullptr);
        return done();
    }

    // Steps on to a moment where the last update's frame was put off
    // because the display could not show it yet.
    bool StepToAFramePutOff()
    {
        return StepUntil([this] {
            return mWidget.shownUpdate != mWidget.updates && mWidget.updates > 0 &&
                   mApp->mStepState == Vell::STEP_ENDED;
        });
    }

    bool ShowsTheLastUpdate() const { return mWidget.shownUpdate == mWidget.updates; }

    // Opens the display at the given refresh rate and runs the loop for one
    // second; returns the draws of that second.
    int DrawsInASecondAt(int refreshRate)
    {
        OpenAt(refreshRate);
        StepFor(1000);
        EXPECT_NEAR(100, mApp->mUpdateCount, 1);
        return mWidget.draws;
    }

    AnimatedWidget mWidget;
    TestFolder mFolder{"media_display_pacing"};
};

TEST_F(FramePacingTest, ADisplayOfSixtyFramesShowsAtMostSixtyDrawsASecond)
{
    const int draws = DrawsInASecondAt(60);
    EXPECT_LE(draws, 60);
    // Every other update of the hundred is still shown.
    EXPECT_GE(draws, 49);
}

// The draw pass is true only for a frame it presented: not for one the
// display was not ready for, nor when there was nothing new to show.
TEST_F(FramePacingTest, TheDrawPassIsTrueOnlyWhenItPresentedAFrame)
{
    const DWORD kMoreThanAFrame = 100;
    OpenAt(60);
    VellAdvanceVirtualClock(kMoreThanAFrame);
    mWidget.Update();
    EXPECT_TRUE(mApp->PaintDirty()) << "a changed screen and a display ready for it";
    EXPECT_TRUE(ShowsTheLastUpdate());
    mWidget.Update();
    EXPECT_FALSE(mApp->PaintDirty()) << "a display not ready for the next frame yet";
    EXPECT_FALSE(ShowsTheLastUpdate());
    VellAdvanceVirtualClock(kMoreThanAFrame);
    EXPECT_TRUE(mApp->PaintDirty()) << "the frame put off, once the display is ready";
    EXPECT_TRUE(ShowsTheLastUpdate());
    VellAdvanceVirtualClock(kMoreThanAFrame);
    EXPECT_FALSE(mApp->PaintDirty()) << "nothing new to show";
}

TEST_F(FramePacingTest, ADisplayOfAHundredFramesShowsEveryUpdate)
{
    EXPECT_NEAR(100, DrawsInASecondAt(100), 1);
}

TEST_F(FramePacingTest, ADrawOwedAfterTenUpdatesWaitsForTheDisplayInsteadOfBeingDropped)
{
    OpenAt(60);
    StepFor(100);
    const int draws = mWidget.draws;
    ASSERT_TRUE(StepUntil([&] { return mWidget.draws != draws; }));
    // After a stall the owed updates run at once, far quicker than the
    // display shows frames.
    VellAdvanceVirtualClock(1000);
    mWidget.mostUpdatesBetweenDraws = 0;
    const int updates = mApp->mUpdateCount;
    ASSERT_TRUE(StepUntil([&] {
        return mApp->mUpdateCount >= updates + kUpdatesOwedAfterAStall && ShowsTheLastUpdate();
    }));
    EXPECT_LE(mWidget.mostUpdatesBetweenDraws, kMostUpdatesWithoutADraw);
}

TEST_F(FramePacingTest, APausedPlaybackShowsTheUpdateItPausedAt)
{
    PlayCutDemo(300);
    StepFor(200);
    ASSERT_TRUE(StepToAFramePutOff());
    const int updates = mApp->mUpdateCount;
    mApp->HandleWindowMessage(mApp->mHWnd, WM_CHAR, 'p', 0);
    ASSERT_TRUE(mApp->mPaused);
    StepFor(200);
    EXPECT_EQ(updates, mApp->mUpdateCount) << "paused";
    EXPECT_TRUE(ShowsTheLastUpdate())
        << "shows update " << mWidget.shownUpdate << " of " << mWidget.updates;
}

TEST_F(FramePacingTest, TheEndOfACutRecordingShowsItsLastUpdate)
{
    // Two lengths, so that the last update falls on a frame the display
    // shows and on one it is not ready for.
    for (int length : {40, 41}) {
        PlayCutDemo(length);
        ASSERT_TRUE(StepUntil([&] { return mApp->mUpdateCount == length; })) << length;
        StepUntil([this] { return ShowsTheLastUpdate(); });
        EXPECT_TRUE(ShowsTheLastUpdate()) << length << " updates: shows update "
                                          << mWidget.shownUpdate << " of " << mWidget.updates;
        EXPECT_EQ(length, mApp->mUpdateCount);
        mApp->mWidgetManager->DetachChild(&mWidget);
        mWidget.updates = mWidget.shownUpdate = 0;
    }
}

TEST_F(FramePacingTest, EachSingleStepIsShownThoughTheDisplayWasNotReadyForIt)
{
    OpenAt(60);
    StepFor(100);
    mApp->mDebugKeysEnabled = true;
    const int updates = mApp->mUpdateCount;
    // Two presses of F10 in quick succession: one update and one paint each.
    for (int press = 1; press <= 2; press++) {
        mApp->HandleWindowMessage(mApp->mHWnd, WM_KEYDOWN, VK_F10, 0);
        mApp->HandleWindowMessage(mApp->mHWnd, WM_KEYUP, VK_F10, 0);
        ASSERT_TRUE(StepUntil([&] { return mApp->mUpdateCount == updates + press; })) << press;
    }
    StepFor(200);
    EXPECT_EQ(updates + 2, mApp->mUpdateCount) << "held after the second step";
    EXPECT_TRUE(ShowsTheLastUpdate())
        << "shows update " << mWidget.shownUpdate << " of " << mWidget.updates;
}

}  // namespace
