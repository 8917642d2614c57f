// A scroll bar with an arrow button at each end, a track, a thumb sized by
// the visible part, paging with auto-repeat and thumb dragging.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {

// Declares a scroll bar that owns the state of scrolling and passes each new position to a
// ScrollListener. It acts as the ButtonListener of its two arrow buttons, so their presses and its
// own mouse events move the same position. Positions, range and span share the listener's units,
// while thumb and track measures are in pixels.
class ScrollbuttonWidget;
class ScrollListener;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    enum PagingDirection {
        PagingNone = 0,
        PagingBackward = 1,
        PagingForward = 2,
    };
    // In pixels. ThumbExtent applies it when the proportional size comes out smaller.
    static const int kMinThumbExtent = 8;
    // Ticks a press must last before it repeats, for both the track and the arrows.
    static const int kRepeatDelay = 25;
    // Starting again from 20 leaves 5 ticks between pages; the arrow value below leaves 1 tick
    // between steps.
    static const int kPagingRepeatRestart = 20;
    static const int kArrowRepeatRestart = 24;

    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mInvisIfNoScroll = false;
    int mId;
    // After ClampPosition it lies between 0 and mMaxValue - mPageSize, or is 0 when the span
    // exceeds the range.
    double mValue = 0.0;
    double mMaxValue = 0.0;
    double mPageSize = 0.0;
    bool mHorizontal = false;
    bool mPressedOnThumb = false;
    // This and the two mouse fields below are set when the thumb is pressed and have meaning only
    // while mPressedOnThumb is true.
    int mMouseDownThumbPos = 0;
    int mMouseDownX = 0;
    int mMouseDownY = 0;
    int mUpdateMode = PagingNone;
    int mUpdateAcc = 0;
    int mButtonAcc = 0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    ScrollListener* mScrollListener;

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void SetHideWhenUnscrollable(bool on);
    virtual void SetRange(double range);
    virtual void SetVisibleSpan(double span);
    virtual void SetPosition(double position);
    virtual void SetHorizontal(bool on);
    // Use this in place of Resize, which would leave the arrows at their old size and place.
    virtual void ResizeWithArrows(int x, int y, int width, int height);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawBevelBox(Graphics* g, int x, int y, int width, int height);
    virtual int TrackExtent();
    virtual int ThumbExtent();
    virtual int ThumbOffset();
    virtual void ClampPosition();
    virtual void PositionFromThumb(int offset);
    virtual int CompareWithThumb(int x, int y);
    virtual void LoadColorsAll(const int table[][3], int count);

    void Update() override;
    void Draw(Graphics* g) override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Widget::OnMouseUp;
    void OnMouseUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    using ButtonListener::ButtonPressed;
    void ButtonPressed(int id) override;
    void ButtonHeldTick(int id) override;
    void ButtonReleased(int id) override;

private:
    int ArrowSize() const;
    void StepBy(int id);
    // The first argument is a CompareWithThumb result, -1 or 1, and the sign of step must agree
    // with it.
    void RepeatPaging(int towardsThumb, double step);
};

}  // namespace Vell
