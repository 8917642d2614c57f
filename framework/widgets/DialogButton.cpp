/*
 * Draws a dialog's button by stretching a nine-part image, or a part of it chosen by the button's
 * state, and centres the label on top. Without an image the base class draws everything.
 */
#include "framework/widgets/DialogButton.h"

#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"

namespace Vell {

namespace {

const int kDialogButtonCharSet = 1;

bool HasArea(const Rect& r)
{
    return r.mWidth > 0 && r.mHeight > 0;
}

}  // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mHandCursor = true;
    SetColorAt(ColorLabel, Color(255, 255, 255));
    SetColorAt(ColorLabelHilite, Color(255, 255, 255));
}

DialogButton::~DialogButton() = default;

// A state rectangle without area would reach the nine-part box's division;
// such a state falls back to the normal face.
const Rect& DialogButton::FaceSourceRect() const
{
    if (mDisabled && HasArea(mDisabledRect))
        return mDisabledRect;
    // A pressed button shows its down face just while the mouse is over it, so this test must come
    // before the plain hover test.
    if (mPressed && mHovered && !mDisabled)
        return HasArea(mDownRect) ? mDownRect : mNormalRect;
    if (mHovered)
        return HasArea(mOverRect) ? mOverRect : mNormalRect;
    return mNormalRect;
}

void DialogButton::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    EnsureLabelFont(kDefaultFontPoints, kDialogButtonCharSet);
    bool pressed = IsPressedLook();

    // With one face for all states, image and label shift together to show the press. With state
    // rectangles the face stays put and the label alone shifts.
    if (mNormalRect.mWidth == 0) {
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawNinePartBox(Rect(0, 0, mWidth, mHeight), mComponentImage);
    } else {
        const Rect& source = FaceSourceRect();
        // The fallback rectangle can lack height itself, so the area is tested again before
        // drawing.
        if (HasArea(source))
            g->DrawNinePartBox(source, Rect(0, 0, mWidth, mHeight), mComponentImage);
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
    }

    g->SetColor(ColorAt(mHovered ? ColorLabelHilite : ColorLabel));
    if (mFont != nullptr) {
        int ascent = mFont->Ascent();
        int x = (mWidth - mFont->TextWidth(mLabel)) / 2 + mTextOffsetX;
        // Centres by the ascent, since y is the baseline: a height of 24 with an ascent of 12, no
        // padding and no offset gives (24 + 12 - 2 - 0 - 1) / 2 = 16.
        int y = mTextOffsetY + (mHeight + ascent - ascent / 6 - mFont->AscentPadding() - 1) / 2;
        g->SetFont(mFont);
        DrawLabel(g, x, y);
    }
}

}  // namespace Vell
