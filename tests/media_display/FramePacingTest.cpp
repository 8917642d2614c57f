// How often the main loop draws and presents a screen that changes on every
// update, against the display's refresh rate.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/VirtualClock.h"
#include "platform/winmm/Time.h"

namespace {

// A screen that changes on every update, as an animated title does.
class AnimatedWidget : public Vell::Widget {
public:
    int draws = 0;
    void Update() override
    {
        Vell::Widget::Update();
        RequestRedraw();
    }
    void Draw(Vell::Graphics*) override { draws++; }
};

class FramePacingTest : public DisplayFixture {
protected:
    void SetUp() override
    {
        VellUseVirtualClock(true);
        VellSetVirtualClock(100000);
        DisplayFixture::SetUp();
        mApp->mMainThreadId = GetCurrentThreadId();
        mApp->mLoadingCompleteHandled = true;
        mWidget.Resize(0, 0, 200, 150);
    }
    void TearDown() override
    {
        mApp->mWidgetManager->DetachChild(&mWidget);
        VellUseVirtualClock(false);
        DisplayFixture::TearDown();
    }

    // Opens the display at the given refresh rate with the widget on it and
    // runs the loop for one second; returns the draws of that second.
    int DrawsInASecondAt(int refreshRate)
    {
        DDrawTestSetMonitorFrequency(refreshRate);
        EXPECT_EQ(Vell::DDInterface::RESULT_OK, OpenWindowed(32));
        mApp->mWidgetManager->mScreenImage = mDisplay->GetScreenImage();
        mApp->mWidgetManager->AttachChild(&mWidget);
        mApp->ResetTiming(false);
        const DWORD end = timeGetTime() + 1000;
        for (int steps = 0; (int)(timeGetTime() - end) < 0 && steps < 100000; steps++)
            mApp->StepOnce(nullptr);
        EXPECT_NEAR(100, mApp->mUpdateCount, 1);
        return mWidget.draws;
    }

    AnimatedWidget mWidget;
};

TEST_F(FramePacingTest, ADisplayOfSixtyFramesShowsAtMostSixtyDrawsASecond)
{
    const int draws = DrawsInASecondAt(60);
    EXPECT_LE(draws, 60);
    // Every other update of the hundred is still shown.
    EXPECT_GE(draws, 49);
}

TEST_F(FramePacingTest, ADisplayOfAHundredFramesShowsEveryUpdate)
{
    EXPECT_NEAR(100, DrawsInASecondAt(100), 1);
}

}  // namespace
