/*
 * Draws a push button and reports mouse events to its listener under the button's id. The mouse
 * handlers and Update move the hover fade mOverAlpha and request redraws; Draw combines it with
 * the pressed, hovered and disabled states, places the label and picks image faces or a plain
 * bevelled one. The handlers call the listener directly, so it must stay valid while events
 * arrive.
 */
#include "framework/widgets/ButtonWidget.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/media/SysFont.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

namespace {

const char* const kDefaultFontFace = "SansSerif";
const int kOpaqueAlpha = 255;
// Sums of fade steps such as 0.1 miss 1.0 by a rounding error; values this
// close count as the end of the fade.
const double kFadeEpsilon = 1e-9;

const Color kFaceColor(212, 212, 212);
const Color kEdgeShadowColor(132, 132, 132);
const Color kDarkEdgeColor(0, 0, 0);
const Color kLightEdgeColor(255, 255, 255);

// Zero width marks a state's rectangle as unset; the height is not looked at.
bool HasWidth(const Rect& r)
{
    return r.mWidth != 0;
}

// The outer edge of a drawn face: lit on one side, dark on the other.
void DrawFaceEdge(Graphics* g, int w, int h, const Color& topLeft, const Color& bottomRight)
{
    g->SetColor(topLeft);
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to the second colour.
    g->FillRect(0, 0, w - 1, 1);
    g->FillRect(0, 0, 1, h - 1);
    g->SetColor(bottomRight);
    g->FillRect(0, h - 1, w, 1);
    g->FillRect(w - 1, 0, 1, h);
}

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mTranslucent = true;
    SetColorAt(ColorLabel, Color(0, 0, 0));
    SetColorAt(ColorLabelHilite, Color(0, 0, 0));
}

ButtonWidget::~ButtonWidget()
{
    // The button owns its font, whether cloned in SetFont or made in EnsureLabelFont.
    delete mFont;
}

bool ButtonWidget::HasOverState() const
{
    return mOverImage != nullptr || HasWidth(mOverRect);
}

bool ButtonWidget::HasDownState() const
{
    return mDownImage != nullptr || HasWidth(mDownRect);
}

bool ButtonWidget::HasNormalState() const
{
    return mButtonImage != nullptr || HasWidth(mNormalRect);
}

bool ButtonWidget::HasDisabledState() const
{
    return mDisabledImage != nullptr || HasWidth(mDisabledRect);
}

void ButtonWidget::DrawStateImage(Graphics* g, Image* image, const Rect& rect, int x, int y)
{
    // A set rectangle wins over the state's own image and is always cut from mButtonImage.
    if (HasWidth(rect)) {
        if (mButtonImage != nullptr)
            g->DrawImage(mButtonImage, x, y, rect);
    } else if (image != nullptr) {
        g->DrawImage(image, x, y);
    }
}

void ButtonWidget::SetFont(Font* font)
{
    delete mFont;
    mFont = font != nullptr ? font->Clone() : nullptr;
}

bool ButtonWidget::IsPressedLook()
{
    // Dragging off the button ends the pressed look even while mPressed is still set.
    return mPressed && mHovered && !mDisabled;
}

void ButtonWidget::SetDisabled(bool on)
{
    Widget::SetDisabled(on);
    if (HasDisabledState())
        RequestRedraw();
}

bool ButtonWidget::NeedsRedrawOnHoverChange() const
{
    // Hover alone changes the picture only through the pressed look, an over face or a different
    // label colour; otherwise the redraw is saved.
    return mPressed || HasOverState() || ColorAt(ColorLabel) != ColorAt(ColorLabelHilite);
}

void ButtonWidget::OnMouseEnter()
{
    // Without a fade-in, alpha left from an unfinished fade-out is cleared, so DrawImageFaces
    // shows the over face at full strength.
    if (mOverAlphaFadeInSpeed == 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    if (NeedsRedrawOnHoverChange())
        RequestRedraw();
    mButtonListener->ButtonHoverEnter(mId);
}

void ButtonWidget::OnMouseLeave()
{
    // Without a fade-out the over face goes at once. With one, alpha may still be 0 because the
    // face was shown without fading in, so it is set to 1.0 to give the fade a start.
    if (mOverAlphaSpeed == 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    else if (mOverAlphaSpeed > 0.0 && mOverAlpha == 0.0)
        mOverAlpha = 1.0;
    if (NeedsRedrawOnHoverChange())
        RequestRedraw();
    mButtonListener->ButtonHoverLeave(mId);
}

void ButtonWidget::OnMouseMove(int x, int y)
{
    mButtonListener->ButtonHoverMove(mId, x, y);
}

void ButtonWidget::OnMouseDown(int x, int y, int clickCode)
{
    Widget::OnMouseDown(x, y, clickCode);
    mButtonListener->ButtonPressed(mId, clickCode);
    RequestRedraw();
}

void ButtonWidget::OnMouseUp(int x, int y)
{
    // Letting go outside the button, or without focus, reports no release, so a press can be
    // cancelled by dragging away.
    if (mHovered && mManager != nullptr && mManager->mHasFocus)
        mButtonListener->ButtonReleased(mId);
    RequestRedraw();
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (mPressed && mHovered)
        mButtonListener->ButtonHeldTick(mId);
    if (mHovered) {
        // The speed is added once per Update. Ten steps of 0.1 sum to just under 1.0, and the
        // epsilon snaps that to 1.0 so the redraws stop.
        if (mOverAlphaFadeInSpeed > 0.0 && mOverAlpha < 1.0) {
            mOverAlpha += mOverAlphaFadeInSpeed;
            if (mOverAlpha > 1.0 - kFadeEpsilon)
                mOverAlpha = 1.0;
            RequestRedraw();
        }
    } else if (!mPressed && mOverAlpha > 0.0) {
        // A held button keeps its alpha, as this branch needs mPressed to be clear.
        mOverAlpha = mOverAlphaSpeed > 0.0 ? mOverAlpha - mOverAlphaSpeed : 0.0;
        if (mOverAlpha < kFadeEpsilon)
            mOverAlpha = 0.0;
        RequestRedraw();
    }
}

void ButtonWidget::EnsureLabelFont(int points, int charSet)
{
    // The default font is made at the first draw that has a label, so a button without text needs
    // none.
    if (mFont == nullptr && !mLabel.empty())
        mFont = new SysFont(gVellApp, kDefaultFontFace, points, charSet, false, false, false);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    EnsureLabelFont(kDefaultFontPoints, 0);
    // The inequality works as an exclusive or: an inverted button looks down at rest and up while
    // pressed.
    bool downLook = IsPressedLook() != mInverted;

    int labelX = 0;
    int labelY = 0;
    if (mFont != nullptr) {
        int labelWidth = mFont->TextWidth(mLabel);
        int ascent = mFont->Ascent();
        if (mLabelJustify == JustifyCenter)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == JustifyRight)
            labelX = mWidth - labelWidth;
        // Integer maths throughout: height 30 and ascent 12 give (30 + 12 - 2 - 1) / 2 = 19.
        labelY = (mHeight + ascent - ascent / 6 - 1) / 2;
        g->SetFont(mFont);
    }

    // An over or disabled image alone does not select the image faces.
    if (mButtonImage != nullptr || mDownImage != nullptr)
        DrawImageFaces(g, downLook, labelX, labelY);
    else
        DrawPlainFace(g, downLook, labelX, labelY);
}

void ButtonWidget::DrawImageFaces(Graphics* g, bool downLook, int labelX, int labelY)
{
    // Without a down face, the over or normal face is shifted by one pixel to suggest the press.
    // The label shifts in every case.
    if (downLook) {
        if (HasDownState())
            DrawStateImage(g, mDownImage, mDownRect, 0, 0);
        else if (HasOverState())
            DrawStateImage(g, mOverImage, mOverRect, 1, 1);
        else
            DrawStateImage(g, mButtonImage, mNormalRect, 1, 1);
        g->SetColor(ColorAt(ColorLabelHilite));
        DrawLabel(g, labelX + 1, labelY + 1);
        return;
    }

    // A disabled button without a disabled face falls through to the faces below.
    if (mDisabled && HasDisabledState()) {
        DrawStateImage(g, mDisabledImage, mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0.0 && HasOverState()) {
        if (HasNormalState())
            DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
        // The over face is blended on top of the normal one: mOverAlpha 0.5 gives alpha 127.
        // Tinting is switched off again so that it does not affect later images.
        g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * kOpaqueAlpha)));
        g->SetImageTinting(true);
        DrawStateImage(g, mOverImage, mOverRect, 0, 0);
        g->SetImageTinting(false);
    } else if ((mHovered || mPressed) && HasOverState()) {
        DrawStateImage(g, mOverImage, mOverRect, 0, 0);
    } else if (HasNormalState()) {
        DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
    }
    g->SetColor(ColorAt(mHovered ? ColorLabelHilite : ColorLabel));
    DrawLabel(g, labelX, labelY);
}

void ButtonWidget::DrawPlainFace(Graphics* g, bool downLook, int labelX, int labelY)
{
    int w = mWidth;
    int h = mHeight;
    if (!mFrameNoDraw) {
        g->SetColor(kFaceColor);
        g->FillRect(0, 0, w, h);
    }
    if (downLook) {
        if (!mFrameNoDraw) {
            DrawFaceEdge(g, w, h, kDarkEdgeColor, kLightEdgeColor);
            g->SetColor(kEdgeShadowColor);
            // The shadow lies just inside the dark top and left edges; the raised face has it at
            // the bottom and right instead.
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        }
        g->SetColor(kDarkEdgeColor);
        DrawLabel(g, labelX + 1, labelY + 1);
        return;
    }
    if (!mFrameNoDraw) {
        DrawFaceEdge(g, w, h, kLightEdgeColor, kDarkEdgeColor);
        g->SetColor(kEdgeShadowColor);
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }
    g->SetColor(ColorAt(mHovered ? ColorLabelHilite : ColorLabel));
    DrawLabel(g, labelX, labelY);
}

void ButtonWidget::DrawLabel(Graphics* g, int x, int y)
{
    // An empty label may also mean that no font was set.
    if (!mLabel.empty())
        g->DrawString(mLabel, x, y);
}

}  // namespace Vell
