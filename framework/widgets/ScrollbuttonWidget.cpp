/*
 * Paints a bevelled button face and an arrow built from short strokes. The arrow's axis comes from
 * the horizontal flag or the type, and its direction from the id and the type. Pressing is handled
 * by ButtonWidget; Draw only reads the resulting state.
 */
#include "framework/widgets/ScrollbuttonWidget.h"

#include "framework/media/Graphics.h"

namespace Vell {

namespace {
// Four strokes, 1, 3, 5 and 7 pixels long, are stacked over a depth of four pixels to form the
// triangle.
const int kArrowStrokes = 4;
const int kArrowDepth = 4;
}  // namespace

const int ScrollbuttonWidget::kDefaultColors[NumColors][3] = {
    {232, 232, 232}, {212, 212, 212}, {255, 255, 255}, {0, 0, 0}, {132, 132, 132}, {0, 0, 0},
};

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mType(arrowType)
{
    LoadColorsRGB(kDefaultColors, NumColors);
}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

bool ScrollbuttonWidget::ArrowIsHorizontal() const
{
    return mHorizontal || mType == ArrowLeft || mType == ArrowHorizontal;
}

bool ScrollbuttonWidget::ArrowPointsForward() const
{
    int backwardType = ArrowIsHorizontal() ? ArrowLeft : ArrowUp;
    // Id 0 points backward whatever its type. Another id points forward unless its type names the
    // backward direction of its axis: id 1 with ArrowById points down, with ArrowUp it points up.
    return mId != 0 && mType != backwardType;
}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    int w = mWidth;
    int h = mHeight;
    g->SetColor(ColorAt(ColorFace));
    g->FillRect(0, 0, w, h);

    int shift = 0;
    if (mPressed && mHovered && !mDisabled) {
        g->SetColor(ColorAt(ColorFace));
        g->DrawRect(0, 0, w - 1, h - 1);
        // While held under the mouse the button loses its bevel and its arrow moves one pixel
        // right and down, which makes it look pushed in.
        shift = 1;
    } else {
        g->SetColor(ColorAt(ColorHighlight));
        g->FillRect(1, 1, w - 2, 1);
        g->FillRect(1, 1, 1, h - 2);
        g->SetColor(ColorAt(ColorDarkEdge));
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(ColorAt(ColorInnerShadow));
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }

    // A disabled button draws its arrow in the face colour, so it does not show against the face.
    g->SetColor(ColorAt(mDisabled ? ColorFace : ColorArrow));
    bool forward = ArrowPointsForward();
    for (int i = 0; i < kArrowStrokes; ++i) {
        int length = 2 * i + 1;
        // Stroke 0 is the tip. Forward puts it last: in a 16 by 16 button pointing down, the
        // 7-pixel stroke lies at y 6 and the tip at y 9.
        int step = forward ? kArrowDepth - 1 - i : i;
        if (ArrowIsHorizontal())
            g->FillRect((w - kArrowDepth) / 2 + step + shift, h / 2 - i - 1 + shift, 1, length);
        else
            g->FillRect(w / 2 - i - 1 + shift, (h - kArrowDepth) / 2 + step + shift, length, 1);
    }
}

}  // namespace Vell
