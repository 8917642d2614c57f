/*
 * Holds a tick that a mouse press or SetTicked changes, tells the listener the new value and asks
 * for a redraw. Draw picks the look from which images and rectangles are set, so these can be
 * assigned after construction.
 */
#include "framework/widgets/Checkbox.h"

#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/CheckboxListener.h"

namespace Vell {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener),
      mId(id),
      mUncheckedImage(uncheckedImage),
      mCheckedImage(checkedImage),
      mOutlineColor(255, 255, 255),
      mBkgColor(80, 80, 80),
      mCheckColor(255, 255, 0)
{
    mHandCursor = true;
}

Checkbox::~Checkbox() = default;

// The listener is told even when the value stays the same; pass notify as false to set the state
// silently.
void Checkbox::SetTicked(bool ticked, bool notify)
{
    mChecked = ticked;
    if (notify && mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
    RequestRedraw();
}

bool Checkbox::IsTicked()
{
    return mChecked;
}

void Checkbox::OnMouseDown(int x, int y, int clickCode)
{
    Widget::OnMouseDown(x, y, clickCode);
    mChecked = !mChecked;
    // The listener already sees the new state, and must not delete the checkbox here because the
    // redraw request still follows.
    if (mListener != nullptr)
        mListener->CheckboxChecked(mId, mChecked);
    RequestRedraw();
}

void Checkbox::Draw(Graphics* g)
{
    // A checked rectangle with width 0 means one image per state; otherwise the unchecked image
    // holds both faces, and the rectangles select one.
    if (mCheckedRect.mWidth == 0 && mUncheckedImage != nullptr && mCheckedImage != nullptr) {
        g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
    } else if (mCheckedRect.mWidth != 0 && mUncheckedImage != nullptr) {
        g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    } else if (mUncheckedImage == nullptr && mCheckedImage == nullptr) {
        g->SetColor(mOutlineColor);
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(mBkgColor);
        g->FillRect(1, 1, mWidth - 2, mHeight - 2);
        if (mChecked) {
            g->SetColor(mCheckColor);
            g->DrawLine(1, 1, mWidth - 2, mHeight - 2);
            g->DrawLine(mWidth - 1, 1, 1, mHeight - 2);
        }
    }
}

}  // namespace Vell
