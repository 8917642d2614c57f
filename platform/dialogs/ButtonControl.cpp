/*
 * Draws a push button and turns mouse, keyboard and BM_CLICK input into one notification. Every
 * route ends in Click, which drops the request while the button is disabled. A press starts
 * tracking, moves switch the pushed look as the pointer leaves and re-enters, and the release
 * clicks only if it happens inside.
 */
#include "platform/dialogs/ButtonControl.h"

void ButtonControl::Paint(DialogCanvas& canvas)
{
    const RECT& r = Rect();
    canvas.Fill(r, DialogCanvas::kFace);
    RECT frame = r;
    if (IsDefault() || HasFocus()) {
        canvas.Frame(frame, DialogCanvas::kText, DialogCanvas::kText);
        // The outer ring takes one pixel, so the bevel moves inward to keep from overwriting it.
        frame = Inner(1);
    }
    if (pushed_) {
        canvas.Frame(frame, DialogCanvas::kShadow, DialogCanvas::kShadow);
    } else {
        canvas.Frame(frame, DialogCanvas::kLight, DialogCanvas::kDarkShadow);
    }
    RECT label = Inner(2);
    if (pushed_)
        OffsetLabel(label);
    canvas.SelectFont(Font());
    canvas.TextBox(label, Text(), Enabled() ? DialogCanvas::kText : DialogCanvas::kGrayText,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (HasFocus()) {
        const RECT focus = Inner(4);
        canvas.Frame(focus, DialogCanvas::kShadow, DialogCanvas::kShadow);
    }
}

void ButtonControl::OffsetLabel(RECT& label)
{
    ++label.left;
    ++label.right;
    ++label.top;
    ++label.bottom;
}

void ButtonControl::Click()
{
    if (Enabled())
        Notify(BN_CLICKED);
}

void ButtonControl::OnKeyDown(int virtualKey, bool shift, bool control)
{
    if (virtualKey == VK_SPACE)
        Click();
}

bool ButtonControl::Contains(int x, int y) const
{
    const RECT& r = Rect();
    // Right and bottom are exclusive: a button from 10 to 20 contains x = 19 but not 20.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void ButtonControl::OnMouseDown(int x, int y, int clicks)
{
    tracking_ = true;
    pushed_ = true;
    Invalidate();
}

void ButtonControl::OnMouseMove(int x, int y)
{
    if (!tracking_)
        return;
    const bool inside = Contains(x, y);
    // Repaints only when the pointer crosses the edge, not on every move.
    if (inside != pushed_) {
        pushed_ = inside;
        Invalidate();
    }
}

void ButtonControl::OnMouseUp(int x, int y)
{
    if (!tracking_)
        return;
    // Both flags are cleared before Click, so the button is already up when the notification goes
    // out.
    tracking_ = false;
    pushed_ = false;
    Invalidate();
    if (Contains(x, y))
        Click();
}

bool ButtonControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != BM_CLICK)
        return false;
    Click();
    result = 0;
    return true;
}
