/*
 * Turns a range, a visible span and a position into a thumb on a track, and turns clicks, drags
 * and arrow presses back into positions. Changes to the three values pass through ClampPosition,
 * which keeps the position within the scrollable part and disables the bar when nothing can
 * scroll. User input ends in SetPosition, which tells the listener. Held presses repeat by
 * counting ticks, in Update for the track and in ButtonHeldTick for the arrows. Lay the bar out
 * with ResizeWithArrows, after SetHorizontal, because the track geometry is derived from the arrow
 * size.
 */
#include "framework/widgets/ScrollbarWidget.h"

#include "framework/media/Graphics.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbuttonWidget.h"

namespace Vell {

namespace {

const int kBackwardArrowId = 0;
const int kForwardArrowId = 1;

// Adding 0.5 before truncating takes 2.5 to 3 and 2.4 to 2. The cast truncates towards zero, so
// this rounding holds for values of zero or more.
int RoundHalfUp(double value)
{
    return static_cast<int>(value + 0.5);
}

}  // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mId(id), mScrollListener(listener)
{
    // The range starts at zero, so there is nothing to scroll; ClampPosition enables the bar and
    // its arrows once the range exceeds the span.
    SetDisabled(true);
    // The id does double duty: StepBy reads it to choose the direction of a step, and the button
    // reads it to choose which way its arrow points.
    mUpButton = new ScrollbuttonWidget(kBackwardArrowId, this, ScrollbuttonWidget::ArrowById);
    mDownButton = new ScrollbuttonWidget(kForwardArrowId, this, ScrollbuttonWidget::ArrowById);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AttachChild(mUpButton);
    AttachChild(mDownButton);
    // The bar and its arrows index their colours with the same roles, so one table serves all
    // three.
    LoadColorsRGB(ScrollbuttonWidget::kDefaultColors, ScrollbuttonWidget::NumColors);
}

ScrollbarWidget::~ScrollbarWidget()
{
    DetachAllChildren(true, false);
}

// ResizeWithArrows makes the arrows square, so the width of one is its length along the bar in
// either orientation.
int ScrollbarWidget::ArrowSize() const
{
    return mUpButton->mWidth;
}

// Turning this on hides the bar at once, whatever the range; the next pass through ClampPosition
// shows it again if there is something to scroll.
void ScrollbarWidget::SetHideWhenUnscrollable(bool on)
{
    mInvisIfNoScroll = on;
    if (!on)
        return;
    SetVisible(false);
    mUpButton->SetVisible(false);
    mDownButton->SetVisible(false);
}

// Shrinking the range can pull the position back: with span 20 and position 80, going from 100 to
// 50 moves it to 30, and the listener hears of it from ClampPosition.
void ScrollbarWidget::SetRange(double range)
{
    mMaxValue = range;
    ClampPosition();
    RequestRedraw();
}

void ScrollbarWidget::SetVisibleSpan(double span)
{
    mPageSize = span;
    ClampPosition();
    RequestRedraw();
}

// The listener is told on every call, even if the value is unchanged. A value that had to be
// clamped is also reported from ClampPosition, so a listener must cope with hearing the same
// number twice.
void ScrollbarWidget::SetPosition(double position)
{
    mValue = position;
    ClampPosition();
    if (mScrollListener != nullptr)
        mScrollListener->ScrollPositionChanged(mId, mValue);
    RequestRedraw();
}

// Sets the flags only; the arrows move to their new places at the next ResizeWithArrows.
void ScrollbarWidget::SetHorizontal(bool on)
{
    mHorizontal = on;
    mUpButton->mHorizontal = on;
    mDownButton->mHorizontal = on;
}

void ScrollbarWidget::ResizeWithArrows(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

// Positions within one unit of the end count as the end: range 100, span 20 and position 79 leave
// exactly 1.0 and give true.
bool ScrollbarWidget::IsAtEnd()
{
    return mMaxValue - mPageSize - mValue <= 1.0;
}

void ScrollbarWidget::ScrollToEnd()
{
    mValue = mMaxValue - mPageSize;
    // With a span larger than the range the difference is negative, and clamping turns it into 0
    // before it is reported.
    ClampPosition();
    SetPosition(mValue);
}

// The light edge lies one pixel inside the top and left, the dark edge on the outer bottom and
// right, and the shadow just inside the dark edge. The colour of g is left changed.
void ScrollbarWidget::DrawBevelBox(Graphics* g, int x, int y, int w, int h)
{
    g->SetColor(ColorAt(ScrollbuttonWidget::ColorFace));
    g->FillRect(x, y, w, h);
    g->SetColor(ColorAt(ScrollbuttonWidget::ColorHighlight));
    g->FillRect(x + 1, y + 1, w - 2, 1);
    g->FillRect(x + 1, y + 1, 1, h - 2);
    g->SetColor(ColorAt(ScrollbuttonWidget::ColorDarkEdge));
    g->FillRect(x, y + h - 1, w, 1);
    g->FillRect(x + w - 1, y, 1, h);
    g->SetColor(ColorAt(ScrollbuttonWidget::ColorInnerShadow));
    g->FillRect(x + 1, y + h - 2, w - 2, 1);
    g->FillRect(x + w - 2, y + 1, 1, h - 2);
}

int ScrollbarWidget::TrackExtent()
{
    return (mHorizontal ? mWidth : mHeight) - 2 * ArrowSize();
}

int ScrollbarWidget::ThumbExtent()
{
    // Nothing to show without a range: avoids 0/0 when range and span are 0.
    if (mPageSize > mMaxValue || mMaxValue <= 0.0)
        return 0;
    // A track of 100 with span 20 and range 80 gives a thumb of 25. Span 5 in range 100 gives 5,
    // which is raised to the minimum of 8.
    int extent = RoundHalfUp(TrackExtent() * mPageSize / mMaxValue);
    return extent < kMinThumbExtent ? kMinThumbExtent : extent;
}

int ScrollbarWidget::ThumbOffset()
{
    int arrow = ArrowSize();
    double scrollable = mMaxValue - mPageSize;
    if (mPageSize > mMaxValue || scrollable <= 0.0)
        return arrow;  // nothing to scroll: the thumb rests at the start
    int room = TrackExtent() - ThumbExtent();
    if (room <= 0)
        return arrow;
    // The result is measured from the start of the widget, so the arrow is added. With room 75, 60
    // scrollable units, position 30 and arrow 16, the share is 37.5, rounded to 38, and the offset
    // is 54.
    return RoundHalfUp(room * mValue / scrollable) + arrow;
}

// Gives -1 before the thumb, 0 on it and 1 after it, looking only at the coordinate along the bar.
int ScrollbarWidget::CompareWithThumb(int x, int y)
{
    int c = mHorizontal ? x : y;
    int offset = ThumbOffset();
    if (c < offset)
        return -1;
    if (c >= offset + ThumbExtent())
        return 1;
    return 0;
}

void ScrollbarWidget::PositionFromThumb(int offset)
{
    int room = TrackExtent() - ThumbExtent();
    double scrollable = mMaxValue - mPageSize;
    if (room <= 0 || scrollable <= 0.0)
        return;  // the thumb fills the track: dragging cannot move anything
    // Inverts ThumbOffset without rounding: offset 54 with arrow 16, room 75 and 60 scrollable
    // units gives 30.4. Offsets beyond the track are caught by the clamping in SetPosition.
    SetPosition(scrollable * (offset - ArrowSize()) / room);
}

void ScrollbarWidget::ClampPosition()
{
    double old = mValue;
    // The upper bound comes first and the lower bound last, so a span larger than the range ends
    // at 0 and not at a negative position.
    if (mMaxValue - mPageSize < mValue)
        mValue = mMaxValue - mPageSize;
    if (mValue < 0.0)
        mValue = 0.0;
    // The comparison is strict: a span equal to the range shows everything, so the bar is
    // disabled.
    bool scrollable = mPageSize < mMaxValue;
    SetDisabled(!scrollable);
    mUpButton->SetDisabled(!scrollable);
    mDownButton->SetDisabled(!scrollable);
    if (mInvisIfNoScroll) {
        SetVisible(scrollable);
        mUpButton->SetVisible(scrollable);
        mDownButton->SetVisible(scrollable);
    }
    // Reports only a move made by the clamping itself, since old was read after the caller had
    // stored its value.
    if (mValue != old && mScrollListener != nullptr)
        mScrollListener->ScrollPositionChanged(mId, mValue);
}

void ScrollbarWidget::LoadColorsAll(const int table[][3], int count)
{
    LoadColorsRGB(table, count);
    mUpButton->LoadColorsRGB(table, count);
    mDownButton->LoadColorsRGB(table, count);
}

void ScrollbarWidget::OnMouseDown(int x, int y, int clickCode)
{
    Widget::OnMouseDown(x, y, clickCode);
    if (!mDisabled) {
        switch (CompareWithThumb(x, y)) {
        case -1:
            // The first page is taken at the press itself; the mode and the zeroed counter then
            // let Update repeat it while the button is held.
            SetPosition(mValue - mPageSize);
            mUpdateMode = PagingBackward;
            mUpdateAcc = 0;
            break;
        case 1:
            SetPosition(mValue + mPageSize);
            mUpdateMode = PagingForward;
            mUpdateAcc = 0;
            break;
        default:
            mPressedOnThumb = true;
            // Drags are worked out from the thumb offset and mouse point saved here, not from the
            // previous drag event, so rounding errors do not build up.
            mMouseDownThumbPos = ThumbOffset();
            mMouseDownX = x;
            mMouseDownY = y;
            break;
        }
    }
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::OnMouseDrag(int x, int y)
{
    if (mPressedOnThumb)
        PositionFromThumb(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
    // Kept current during a drag because RepeatPaging compares this point with the thumb on each
    // tick.
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::OnMouseUp(int x, int y)
{
    mUpdateMode = PagingNone;
    mPressedOnThumb = false;
    RequestRedraw();
}

// Pages on the 25th tick after the press and then on every 5th, since the counter restarts at 20.
// Once the thumb reaches the mouse, or the mouse leaves that side, paging ends until the next
// press.
void ScrollbarWidget::RepeatPaging(int beforeOrAfter, double step)
{
    if (CompareWithThumb(mLastMouseX, mLastMouseY) == beforeOrAfter) {
        if (++mUpdateAcc >= kRepeatDelay) {
            SetPosition(mValue + step);
            mUpdateAcc = kPagingRepeatRestart;
        }
    } else {
        mUpdateMode = PagingNone;
        RequestRedraw();
    }
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mUpdateMode == PagingBackward)
        RepeatPaging(-1, -mPageSize);
    else if (mUpdateMode == PagingForward)
        RepeatPaging(1, mPageSize);
}

void ScrollbarWidget::StepBy(int id)
{
    SetPosition(id == kBackwardArrowId ? mValue - 1.0 : mValue + 1.0);
}

void ScrollbarWidget::ButtonPressed(int id)
{
    mButtonAcc = 0;
    StepBy(id);
}

// The first repeat comes on the 25th tick; the counter then restarts at 24, so each further tick
// steps by one unit.
void ScrollbarWidget::ButtonHeldTick(int id)
{
    if (++mButtonAcc >= kRepeatDelay) {
        StepBy(id);
        mButtonAcc = kArrowRepeatRestart;
    }
}

// Nothing to undo here: ButtonPressed resets the repeat counter at the next press.
void ScrollbarWidget::ButtonReleased(int id) {}

void ScrollbarWidget::Draw(Graphics* g)
{
    int thumb = ThumbExtent();
    int offset = ThumbOffset();
    g->SetColor(ColorAt(ScrollbuttonWidget::ColorTrack));
    if (mHorizontal) {
        g->FillRect(0, 0, offset, mHeight);
        if (thumb > 0)
            DrawBevelBox(g, offset, 0, thumb, mHeight);
        // DrawBevelBox leaves its own colour set, so the track colour must be chosen again for the
        // part after the thumb.
        g->SetColor(ColorAt(ScrollbuttonWidget::ColorTrack));
        g->FillRect(offset + thumb, 0, mWidth - offset - thumb, mHeight);
    } else {
        g->FillRect(0, 0, mWidth, offset);
        if (thumb > 0)
            DrawBevelBox(g, 0, offset, mWidth, thumb);
        g->SetColor(ColorAt(ScrollbuttonWidget::ColorTrack));
        g->FillRect(0, offset + thumb, mWidth, mHeight - offset - thumb);
    }
}

}  // namespace Vell
