/*
 * Maps a value from 0 to 1 onto the place of a thumb image and maps drags back to a value. A press
 * on the thumb records where it was gripped, drags move the value and report changes, and the
 * release ends the drag and reports once more. The cursor shape follows the same states. Drawing
 * and hit testing both rely on ThumbX, so what is seen and what can be gripped agree.
 */
#include "framework/widgets/Slider.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/SliderListener.h"

namespace Vell {

namespace {
const int kTrackParts = 3;
}

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{
}

Slider::~Slider() = default;

// Without a thumb image the width is 0, so IsOnThumb is false for every x and no drag can start.
int Slider::ThumbWidth() const
{
    return mThumbImage != nullptr ? mThumbImage->GetWidth() : 0;
}

int Slider::ThumbX() const
{
    // The thumb travels over the width left beside it: width 200, thumb 20 and value 0.5 give x
    // 90.
    return static_cast<int>((mWidth - ThumbWidth()) * mVal);
}

bool Slider::IsOnThumb(int x) const
{
    int thumbX = ThumbX();
    return x >= thumbX && x < thumbX + ThumbWidth();
}

// Stores the value as given and does not call the listener; callers must keep it between 0 and 1.
void Slider::SetPosition(double value)
{
    mVal = value;
    RequestFullRedraw();
}

void Slider::DrawTrack(Graphics* g)
{
    int part = mTrackImage->GetWidth() / kTrackParts;
    int trackHeight = mTrackImage->GetHeight();
    if (part <= 0)
        return;  // an image narrower than three pixels has no parts to repeat
    int ty = (mHeight - trackHeight) / 2;
    g->DrawImage(mTrackImage, 0, ty, Rect(0, 0, part, trackHeight));
    // The clip is narrowed on a copy so that the right end, drawn through g below, is not cut off.
    Graphics middle(*g);
    middle.IntersectClipRect(part, ty, mWidth - 2 * part, trackHeight);
    // Rounds up so the middle is fully covered: width 100 and part 30 give 2 tiles, at 30 and 60,
    // the second cut by the clip at 70.
    int repeats = (mWidth - part - 1) / part;
    for (int i = 1; i <= repeats; ++i)
        middle.DrawImage(mTrackImage, i * part, ty, Rect(part, 0, part, trackHeight));
    g->DrawImage(mTrackImage, mWidth - part, ty, Rect(2 * part, 0, part, trackHeight));
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage != nullptr)
        DrawTrack(g);
    if (mThumbImage != nullptr)
        g->DrawImage(mThumbImage, ThumbX(), (mHeight - mThumbImage->GetHeight()) / 2);
}

void Slider::OnMouseMove(int x, int y)
{
    ApplyCursorMode(IsOnThumb(x) ? CURSOR_DRAGGING : CURSOR_POINTER);
}

void Slider::OnMouseDown(int x, int y, int clickCode)
{
    if (!IsOnThumb(x))
        return;
    ApplyCursorMode(CURSOR_DRAGGING);
    mDragging = true;
    // Keeps the gripped point under the mouse. A thumb at 90 pressed at 95 stores 5; with a travel
    // of 180, dragging to 140 gives (140 - 5) / 180 = 0.75.
    mRelX = x - ThumbX();
}

void Slider::OnMouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    int travel = mWidth - ThumbWidth();
    if (travel <= 0)
        return;  // the thumb fills the slider: there is nowhere to move it
    double value = static_cast<double>(x - mRelX) / travel;
    if (value < 0.0)
        value = 0.0;
    if (value > 1.0)
        value = 1.0;
    // Dragging on past an end keeps giving the same clamped value, so the listener is not called
    // again.
    if (value == mVal)
        return;
    mVal = value;
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mVal);
    RequestFullRedraw();
}

void Slider::OnMouseUp(int x, int y)
{
    mDragging = false;
    ApplyCursorMode(CURSOR_POINTER);
    // The value is sent on every release, even if it did not change, so a listener can treat this
    // as the final one.
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mVal);
}

void Slider::OnMouseLeave()
{
    // During a drag the mouse may leave the slider, and the dragging cursor stays until the
    // release.
    if (!mDragging)
        ApplyCursorMode(CURSOR_POINTER);
}

}  // namespace Vell
