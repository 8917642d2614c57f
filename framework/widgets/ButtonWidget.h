// A push button with image faces (or a drawn face) and a label; it reports
// to its ButtonListener with its id.
#pragma once

#include <string>

#include "framework/widgets/Widget.h"

namespace Vell {

class ButtonListener;

// Subclasses draw and report through these public fields, which owners also write directly: Dialog
// sets mLabel right after construction, and DialogButton reads the state rectangles and flags in
// its own Draw.
class ButtonWidget : public Widget {
public:
    // These are indexes for SetColorAt. Dialog passes its own two button text roles on to them, so
    // a new value here needs a matching branch in Dialog::SetColorAt.
    enum ColorRole {
        ColorLabel = 0,
        ColorLabelHilite = 1,
    };
    enum Justification {
        JustifyCenter = 0,
        JustifyRight = 1,
        JustifyLeft = -1,
    };
    static const int kDefaultFontPoints = 10;

    int mId;
    std::string mLabel;
    int mLabelJustify = JustifyCenter;
    Font* mFont = nullptr;
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    // In DialogButton a width of 0 here means the image has no separate state faces, so the whole
    // image is used for each state.
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    // DialogButton::Draw returns at once when this is set, before it prepares a font or draws a
    // label.
    bool mBtnNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mButtonListener;
    double mOverAlpha = 0.0;
    double mOverAlphaSpeed = 0.0;
    double mOverAlphaFadeInSpeed = 0.0;

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    virtual void DrawStateImage(Graphics* g, Image* image, const Rect& rect, int x, int y);
    virtual void SetFont(Font* font);
    // DialogButton shifts its drawing by its translate offsets while this returns true.
    virtual bool IsPressedLook();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool on) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Widget::OnMouseUp;
    void OnMouseUp(int x, int y) override;

    bool HasOverState() const;
    bool HasDownState() const;
    bool HasNormalState() const;
    bool HasDisabledState() const;

protected:
    void EnsureLabelFont(int points, int charSet);
    bool NeedsRedrawOnHoverChange() const;
    void DrawImageFaces(Graphics* g, bool downLook, int labelX, int labelY);
    void DrawPlainFace(Graphics* g, bool downLook, int labelX, int labelY);
    void DrawLabel(Graphics* g, int x, int y);
};

}  // namespace Vell
