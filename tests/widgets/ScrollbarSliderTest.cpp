// Scrollbar thumb geometry, clamping and hiding, the repeat of a held arrow or
// track, and sliders that clamp drags and report only changes; both are drawn
// with all their parts.
#include <cmath>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "framework/media/MemoryImage.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/SliderListener.h"

using namespace Vell;
using namespace WidgetTest;

namespace {

class ScrollLog : public ScrollListener {
public:
    std::vector<double> mHeard;
    void ScrollPositionChanged(int id, double value) override { mHeard.push_back(value); }
};

class SliderLog : public SliderListener {
public:
    std::vector<double> mHeard;
    void SliderValueChanged(int id, double value) override { mHeard.push_back(value); }
};

TEST(ScrollbarArithmetic, ThumbGeometryAndClampingTable)
{
    struct Case {
        double range, span, position;
        // The thumb's share of the track is span / range: 168 * 10 / 100 = 16.8, rounded to 17.
        // The offset counts from the top of the bar, so it includes the 16 pixel arrow: at
        // position 45 of 90 it is 16 + 0.5 * (168 - 17) = 91.5, rounded to 92.
        int thumbExtent, thumbOffset;
        double clampedPosition;
        bool disabled;
    };
    // Vertical bar 16 x 200 with square arrows: the track is 168 pixels.
    const Case cases[] = {
        {100, 10, 0, 17, 16, 0, false},   {100, 10, 90, 17, 167, 90, false},
        {100, 10, 45, 17, 92, 45, false}, {100, 10, 200, 17, 167, 90, false},
        {100, 10, -5, 17, 16, 0, false},  {10000, 1, 0, 8, 16, 0, false},  // never shorter than 8
        {10, 10, 0, 168, 16, 0, true},                                     // span equals range
        {10, 20, 0, 0, 16, 0, true},                                       // span beyond range
        {0, 0, 0, 0, 16, 0, true},                                         // nothing at all: no 0/0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + " " + std::to_string(c.span) + " " +
                     std::to_string(c.position));
        ScrollbarWidget bar(3, nullptr);
        bar.ResizeWithArrows(0, 0, 16, 200);
        bar.SetRange(c.range);
        bar.SetVisibleSpan(c.span);
        // Comes after range and span because the position is held between 0 and range - span at
        // the moment it is set.
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.TrackExtent(), 168);
        EXPECT_EQ(bar.ThumbExtent(), c.thumbExtent);
        EXPECT_EQ(bar.ThumbOffset(), c.thumbOffset);
        EXPECT_EQ(bar.mValue, c.clampedPosition);
        EXPECT_FALSE(std::isnan(bar.mValue));
        EXPECT_EQ(bar.mDisabled, c.disabled);
        EXPECT_EQ(bar.mUpButton->mDisabled, c.disabled);
        EXPECT_EQ(bar.mDownButton->mDisabled, c.disabled);
        int before = static_cast<int>(bar.mValue);
        // A bar with nothing to scroll must ignore a thumb position; enabled rows just run the
        // call.
        bar.PositionFromThumb(60);
        if (c.disabled) {
            EXPECT_EQ(static_cast<int>(bar.mValue), before);
        }
    }
}

TEST(ScrollbarArithmetic, OutOfRangePositionIsHeardClampedAndReachesTheEnd)
{
    ScrollLog log;
    ScrollbarWidget bar(3, &log);
    bar.ResizeWithArrows(0, 0, 16, 200);
    bar.SetRange(10);
    bar.SetVisibleSpan(6);
    // Drops anything heard during setup, so the log holds only what SetPosition reports.
    log.mHeard.clear();
    // The end is 10 - 6 = 4. The listener hears two reports, both already clamped, and the 7 that
    // was asked for never reaches it.
    bar.SetPosition(7);
    EXPECT_EQ(bar.mValue, 4);
    EXPECT_EQ(log.mHeard, (std::vector<double>{4, 4}));
    EXPECT_TRUE(bar.IsAtEnd());
    // A position within 1 of the maximum still counts as the end, so 3 passes and 2 does not.
    bar.SetPosition(3);
    EXPECT_TRUE(bar.IsAtEnd());
    bar.SetPosition(2);
    EXPECT_FALSE(bar.IsAtEnd());
    bar.ScrollToEnd();
    EXPECT_EQ(bar.mValue, 4);
}

TEST(ScrollbarArithmetic, HideWhenUnscrollableHidesBarAndArrows)
{
    ScrollbarWidget bar(3, nullptr);
    bar.ResizeWithArrows(0, 0, 16, 200);
    // A new bar has nothing to scroll, so it vanishes at once. Later, range 10 with span 10 keeps
    // it hidden, and range 11 brings it back.
    bar.SetHideWhenUnscrollable(true);
    EXPECT_FALSE(bar.mVisible);
    bar.SetRange(10);
    bar.SetVisibleSpan(10);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
    bar.SetRange(11);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_TRUE(bar.mUpButton->mVisible);
}

TEST(ScrollbarArithmetic, HorizontalArrowsSitAtTheEnds)
{
    ScrollbarWidget bar(3, nullptr);
    // Set before the bar is sized, so that the arrows are laid out along the width. Their places
    // are relative to the bar, not to its own (10, 20): 0 and 200 - 16 = 184.
    bar.SetHorizontal(true);
    bar.ResizeWithArrows(10, 20, 200, 16);
    EXPECT_EQ(bar.mUpButton->Bounds(), Rect(0, 0, 16, 16));
    EXPECT_EQ(bar.mDownButton->Bounds(), Rect(184, 0, 16, 16));
    EXPECT_TRUE(bar.mDownButton->ArrowIsHorizontal());
    EXPECT_TRUE(bar.mDownButton->ArrowPointsForward());
    EXPECT_FALSE(bar.mUpButton->ArrowPointsForward());
}

class ScrollRepeatTest : public ManagerTest {
protected:
    ScrollLog mLog;
    ScrollbarWidget mBar{3, &mLog};

    void SetUp() override
    {
        mBar.ResizeWithArrows(0, 0, 16, 200);
        mManager.AttachChild(&mBar);
        mBar.SetRange(100);
        mBar.SetVisibleSpan(10);
    }
    void TearDown() override { mManager.DetachAllChildren(false, false); }

    // Ticks until `count` updates have run; returns the update numbers
    // (1-based) at which the position changed.
    std::vector<int> TickAndRecordSteps(int count)
    {
        std::vector<int> steps;
        for (int i = 1; i <= count; ++i) {
            double before = mBar.mValue;
            mManager.TickWidgets();
            if (mBar.mValue != before)
                steps.push_back(i);
        }
        return steps;
    }
};

TEST_F(ScrollRepeatTest, HeldArrowStepsAtOnceAfter25UpdatesThenEveryUpdate)
{
    // y = 192 lies on the lower arrow, which covers 184 to 199. The press itself steps to 1, and
    // updates 25 to 28 add four more steps, which gives the 5 checked after release.
    mManager.RouteMouseMove(8, 192);
    mManager.RouteMouseDown(8, 192, 1);
    EXPECT_EQ(mBar.mValue, 1);
    EXPECT_EQ(TickAndRecordSteps(28), (std::vector<int>{25, 26, 27, 28}));
    mManager.RouteMouseUp(8, 192, 1);
    EXPECT_TRUE(TickAndRecordSteps(30).empty());
    EXPECT_EQ(mBar.mValue, 5);
}

TEST_F(ScrollRepeatTest, HeldTrackPagesAtOnceAt25ThenEvery5UntilTheThumbReachesTheMouse)
{
    // The press pages to 10, and seven repeats of 10 lead to 80. At 70 the thumb covers 133 to 149
    // and just misses the mouse; at 80 it starts at 150, so paging stops although the button is
    // still held.
    mManager.RouteMouseMove(8, 150);
    mManager.RouteMouseDown(8, 150, 1);
    EXPECT_EQ(mBar.mValue, 10);
    EXPECT_EQ(TickAndRecordSteps(80), (std::vector<int>{25, 30, 35, 40, 45, 50, 55}));
    EXPECT_EQ(mBar.mValue, 80);
    EXPECT_EQ(mBar.CompareWithThumb(8, 150), 0);
    EXPECT_EQ(mBar.mUpdateMode, ScrollbarWidget::PagingNone);
    mManager.RouteMouseUp(8, 150, 1);
}

TEST_F(ScrollRepeatTest, GrabbingTheThumbWithoutMovingKeepsThePosition)
{
    // Position 30 puts the thumb 30 / 90 * 151 = 50.3 pixels down the track, rounded to 50.
    // Turning 50 back into a position would give about 29.8, so a click without movement must not
    // recalculate it.
    mBar.SetPosition(30);
    int offset = mBar.ThumbOffset();
    mManager.RouteMouseMove(8, offset + 3);
    mManager.RouteMouseDown(8, offset + 3, 1);
    mManager.RouteMouseUp(8, offset + 3, 1);
    EXPECT_EQ(mBar.mValue, 30);
    // Dragging by d pixels moves by d * (range - span) / (track - thumb).
    mManager.RouteMouseDown(8, offset + 3, 1);
    // 151 pixels is the thumb's whole free way and worth 90, so starting from 30 the result is
    // held at the maximum, 90.
    mManager.RouteMouseMove(8, offset + 3 + 151);
    EXPECT_DOUBLE_EQ(mBar.mValue, 90);
    mManager.RouteMouseUp(8, offset + 3 + 151, 1);
}

TEST_F(ScrollRepeatTest, DrawsBarAndArrowsIncludingDisabledOnes)
{
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager.mScreenImage = &screen;
    mManager.DirtyWholeTree();
    EXPECT_TRUE(mManager.PaintScreen());
    mBar.SetRange(5);  // disabled: the arrows show no arrow
    mManager.DirtyWholeTree();
    mManager.PaintScreen();
    DWORD* bits = screen.GetBits();
    // This is pixel (8, 7), in the middle of the upper arrow button. It must have the plain face
    // colour because no arrow is drawn there; alpha is masked out.
    EXPECT_EQ(bits[7 * 800 + 8] & 0xFFFFFF, 0xD4D4D4u);
    mManager.mScreenImage = nullptr;
}

class SliderTest : public ManagerTest {
protected:
    SliderLog mLog;
    MemoryImage mThumb{nullptr};
    Slider mSlider{nullptr, &mThumb, 2, &mLog};

    void SetUp() override
    {
        mThumb.SetSize(10, 10);
        // 110 pixels less the 10 pixel thumb leaves 100 to move in, so one pixel is worth 0.01.
        mSlider.Resize(100, 100, 110, 10);
        mManager.AttachChild(&mSlider);
    }
    void TearDown() override { mManager.DetachAllChildren(false, false); }
};

TEST_F(SliderTest, DraggingClampsToTheEndsAndReportsOnlyChanges)
{
    mManager.RouteMouseMove(105, 105);
    // Grabs the thumb 5 pixels from its left edge, and that distance is kept while dragging: x =
    // 155 gives (155 - 100 - 5) / 100 = 0.5. The drags to 50 and 950 leave the value as it was and
    // so add nothing to the log.
    mManager.RouteMouseDown(105, 105, 1);
    const struct {
        int x;
        double value;
    } drags[] = {{50, 0.0}, {155, 0.5}, {900, 1.0}, {950, 1.0}, {-300, 0.0}};
    for (const auto& d : drags) {
        mManager.RouteMouseMove(d.x, 105);
        EXPECT_EQ(mSlider.mVal, d.value) << d.x;
    }
    EXPECT_EQ(mLog.mHeard, (std::vector<double>{0.5, 1.0, 0.0}));
    mLog.mHeard.clear();
    // Letting go reports the value even when it has not changed since the last drag.
    mManager.RouteMouseUp(-300, 105, 1);
    EXPECT_EQ(mLog.mHeard, (std::vector<double>{0.0}));
    EXPECT_FALSE(mSlider.mDragging);
}

TEST_F(SliderTest, ReleaseWithoutMovingReportsTheValueOnce)
{
    // Setting the value and pressing the thumb are both silent, so the single report comes from
    // the release.
    mSlider.SetPosition(0.5);
    int thumbX = mSlider.ThumbX();
    EXPECT_EQ(thumbX, 50);
    mManager.RouteMouseMove(100 + thumbX + 2, 105);
    mManager.RouteMouseDown(100 + thumbX + 2, 105, 1);
    mManager.RouteMouseUp(100 + thumbX + 2, 105, 1);
    EXPECT_EQ(mLog.mHeard, (std::vector<double>{0.5}));
}

TEST_F(SliderTest, SetPositionStoresUnclampedAndReportsNothing)
{
    // Clamping belongs to dragging, not to this call, so the thumb may be placed outside the
    // slider: 1.5 * 100 = 150.
    mSlider.SetPosition(1.5);
    EXPECT_EQ(mSlider.mVal, 1.5);
    EXPECT_EQ(mSlider.ThumbX(), 150);
    EXPECT_TRUE(mLog.mHeard.empty());
}

TEST_F(SliderTest, SliderAsWideAsItsThumbDoesNotDivideByZero)
{
    // The thumb has 10 - 10 = 0 pixels to move in, so turning the mouse position into a value
    // would divide by zero. The value has to stay at 0, and the release still reports it.
    mSlider.Resize(100, 100, 10, 10);
    mManager.RouteMouseMove(105, 105);
    mManager.RouteMouseDown(105, 105, 1);
    mManager.RouteMouseMove(300, 105);
    EXPECT_EQ(mSlider.mVal, 0.0);
    mManager.RouteMouseUp(300, 105, 1);
    EXPECT_EQ(mLog.mHeard, (std::vector<double>{0.0}));
}

TEST_F(SliderTest, DrawsTrackPartsAndThumb)
{
    MemoryImage track(nullptr);
    // Wide enough to be cut into three parts of 10 pixels; the 2 pixel image used later gives
    // parts of 0.
    track.SetSize(30, 6);
    mSlider.mTrackImage = &track;
    MemoryImage screen(nullptr);
    screen.SetSize(800, 600);
    mManager.mScreenImage = &screen;
    mManager.DirtyWholeTree();
    EXPECT_TRUE(mManager.PaintScreen());
    MemoryImage narrow(nullptr);
    narrow.SetSize(2, 6);  // too narrow for three parts
    mSlider.mTrackImage = &narrow;
    mManager.DirtyWholeTree();
    EXPECT_TRUE(mManager.PaintScreen());
    mManager.mScreenImage = nullptr;
}

}  // namespace
