/*
 * Provides the default behaviour of a widget: visibility, colours, enabling, size, input handlers,
 * text helpers and layout relative to another widget. State setters return early when nothing
 * changes; otherwise they request a redraw and, where the widget under the mouse may differ, have
 * the manager check hover again. Mouse presses and releases arrive with a packed click code and
 * are unpacked into button and click count for the finer handlers. Work that needs the manager is
 * skipped while the widget has none.
 */
#include "framework/widgets/Widget.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

namespace {

const int kDecimalBase = 10;
const int kDigitsInStrip = 10;

// Prefers the app of the widget's manager and falls back to the global one, so it also works
// before the widget is attached. The result can be null, which ApplyCursorMode checks for.
VellAppBase* AppOf(const WidgetContainer* widget)
{
    if (widget->mManager != nullptr && widget->mManager->mApp != nullptr)
        return widget->mManager->mApp;
    return gVellApp;
}

// Turns the context's in-text colour codes on for one call and back after.
class ColoredTextScope {
public:
    explicit ColoredTextScope(Graphics* g) : mGraphics(g), mWas(g->mColoredStrings)
    {
        g->SetColoredStrings(true);
    }
    // Runs after the caller's return value has been computed, so the text call in a return
    // statement still sees colour codes turned on.
    ~ColoredTextScope() { mGraphics->SetColoredStrings(mWas); }

private:
    Graphics* mGraphics;
    bool mWas;
};

}  // namespace

Widget::Widget() = default;

Widget::~Widget() = default;

void Widget::OnZOrderChanged() {}

void Widget::SetVisible(bool on)
{
    if (mVisible == on)
        return;
    // Hiding needs the full redraw because the area must then show what lies behind it; showing
    // needs only the widget itself. The mouse may now be over a different widget either way, hence
    // the hover check.
    mVisible = on;
    if (on)
        RequestRedraw();
    else
        RequestFullRedraw();
    if (mManager != nullptr)
        mManager->RecheckHover();
}

void Widget::LoadColorsRGBA(const int table[][4], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColorAt(i, Color(table[i][0], table[i][1], table[i][2], table[i][3]));
    RequestRedraw();
}

void Widget::LoadColorsRGB(const int table[][3], int count)
{
    // Clearing first drops old entries beyond count, which then read as opaque black through
    // ColorAt.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColorAt(i, Color(table[i][0], table[i][1], table[i][2], 255));
    RequestRedraw();
}

void Widget::SetColorAt(int index, const Color& color)
{
    if (index < 0)
        return;
    // Grows the table on demand and fills gaps with opaque black: setting index 4 in an empty
    // table makes entries 0 to 3 black.
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(index + 1, Color(0, 0, 0, 255));
    mColors[index] = color;
    RequestRedraw();
}

Color Widget::ColorAtOr(int index, const Color& fallback) const
{
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return fallback;
    return mColors[index];
}

Color Widget::ColorAt(int index) const
{
    return ColorAtOr(index, Color(0, 0, 0, 255));
}

void Widget::SetDisabled(bool on)
{
    if (mDisabled == on)
        return;
    mDisabled = on;
    if (on && mManager != nullptr)
        mManager->DropWidgetReferences(this);
    RequestRedraw();
    // If the mouse already rests on the widget when it is enabled, hover is updated at once and
    // does not wait for the next mouse movement. The manager's mouse position is compared with the
    // absolute origin because mX and mY are relative to the parent.
    if (!on && mManager != nullptr && mManager->mMousePositionKnown) {
        Point origin = GetAbsolutePosition();
        int mx = mManager->mLastMouseX;
        int my = mManager->mLastMouseY;
        if (mx >= origin.mX && mx < origin.mX + mWidth && my >= origin.mY &&
            my < origin.mY + mHeight)
            mManager->TrackHover(mx, my);
    }
}

VellAppBase* Widget::App() const
{
    return AppOf(this);
}

void Widget::ApplyCursorMode(int mode) const
{
    VellAppBase* app = AppOf(this);
    if (app != nullptr)
        app->SetCursorMode(mode);
}

void Widget::ShowHandCursor(bool on)
{
    ApplyCursorMode(on ? CURSOR_HAND : CURSOR_POINTER);
}

void Widget::Resize(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (x == mX && y == mY && width == mWidth && height == mHeight)
        return;
    // Must come before the fields change, so that the request is made while the widget still has
    // its old bounds; the second request covers the new ones.
    RequestFullRedraw();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    RequestRedraw();
    if (mManager != nullptr)
        mManager->RecheckHover();
}

void Widget::Move(int x, int y)
{
    // Goes through the virtual Resize, so a subclass that lays out its content there also sees
    // moves.
    Resize(x, y, mWidth, mHeight);
}

bool Widget::AcceptsFocus()
{
    return mWantsFocus;
}

void Widget::OnGotFocus()
{
    mFocused = true;
}

void Widget::OnLostFocus()
{
    mFocused = false;
}

void Widget::OnKeyChar(char character) {}

bool Widget::IsKeyDown(int virtualKey) const
{
    return mManager != nullptr && mManager->IsKeyDown(virtualKey);
}

void Widget::OnKeyDown(int virtualKey)
{
    if (virtualKey != WidgetKeyTab || mManager == nullptr)
        return;
    // Tab follows mTabNext and Shift+Tab follows mTabPrev; a null link leaves the focus where it
    // is. An override must call this method to keep Tab working.
    Widget* target = IsKeyDown(WidgetKeyShift) ? mTabPrev : mTabNext;
    if (target != nullptr)
        mManager->SetFocusWidget(target);
}

void Widget::OnKeyUp(int virtualKey) {}
void Widget::OnMouseEnter() {}
void Widget::OnMouseLeave() {}
void Widget::OnMouseMove(int x, int y) {}
void Widget::OnMouseDown(int x, int y, int button, int clicks) {}

// The sign carries the button and the size carries the count: 2 is a left double click and -2 a
// right one. Code 3 is taken by the middle button, so it cannot mean three left clicks.
void Widget::TranslateClickCode(int clickCode, int* button, int* clicks)
{
    const int middleCode = 3;
    if (clickCode == middleCode) {
        *button = MouseButtonMiddle;
        *clicks = 1;
    } else if (clickCode < 0) {
        *button = MouseButtonRight;
        *clicks = -clickCode;
    } else {
        *button = MouseButtonLeft;
        *clicks = clickCode;
    }
}

// Unpacks the code and calls the four-argument handler. A subclass that overrides this form
// without calling it no longer gets the other one.
void Widget::OnMouseDown(int x, int y, int clickCode)
{
    int button = 0;
    int clicks = 0;
    TranslateClickCode(clickCode, &button, &clicks);
    OnMouseDown(x, y, button, clicks);
}

void Widget::OnMouseUp(int x, int y, int button, int clicks) {}

void Widget::OnMouseUp(int x, int y, int clickCode)
{
    // Both handlers run, the plain one first, so a subclass can override whichever carries the
    // detail it needs.
    OnMouseUp(x, y);
    int button = 0;
    int clicks = 0;
    TranslateClickCode(clickCode, &button, &clicks);
    OnMouseUp(x, y, button, clicks);
}

void Widget::OnMouseUp(int x, int y) {}
void Widget::OnMouseDrag(int x, int y) {}
void Widget::OnMouseWheel(int notches) {}

// Accepts every point by default; a subclass with a shape other than its rectangle can override
// this.
bool Widget::HitsPoint(int x, int y)
{
    return true;
}

Rect Widget::DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text,
                                      const Color& color, const Color& shadowColor,
                                      const Point& shadowOffset)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect(0, 0, 0, 0);
    int textWidth = font->TextWidth(text);
    int x = (mWidth - textWidth) / 2;
    // The shadow is drawn first so that the text lies over it. The y passed in is the baseline, as
    // the returned rectangle starts one ascent above it.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(color);
    g->DrawString(text, x, y);
    int offX = shadowOffset.mX;
    int offY = shadowOffset.mY;
    // Encloses both text and shadow. Text at x 40, y 30, width 50, with ascent 10, height 12 and
    // shadow offset (-2, 3), gives x 38, y 20, width 52, height 15.
    return Rect(x + (offX < 0 ? offX : 0), y + (offY < 0 ? offY : 0) - font->Ascent(),
                textWidth + (offX < 0 ? -offX : offX), font->Height() + (offY < 0 ? -offY : offY));
}

// Draws in the colour already set on g; without a font it draws nothing and returns an empty
// rectangle.
Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return Rect(0, 0, 0, 0);
    int textWidth = font->TextWidth(text);
    int x = (mWidth - textWidth) / 2;
    g->DrawString(text, x, y);
    return Rect(x, y - font->Ascent(), textWidth, font->Height());
}

int Widget::DrawJustifiedString(Graphics* g, const std::string& text, int x, int y, int width,
                                int justification, bool draw, int start, int length)
{
    ColoredTextScope colored(g);
    return g->DrawColoredString(text, x, y, width, justification, draw, start, length);
}

int Widget::DrawWordWrapped(Graphics* g, const Rect& rect, const std::string& text, int lineSpacing,
                            int justification)
{
    ColoredTextScope colored(g);
    int widest = 0;
    return g->DrawWrappedText(rect, text, lineSpacing, justification, &widest);
}

int Widget::MeasureWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    int widest = 0;
    return g->GetWrappedTextHeight(width, text, lineSpacing, &widest);
}

int Widget::CountDigits(int value)
{
    int digits = 1;
    // The power is a long long because for the largest int values it must reach 10,000,000,000,
    // beyond 32 bits, to end the loop. Zero and negative values give 1.
    for (long long power = kDecimalBase; power <= value; power *= kDecimalBase)
        ++digits;
    return digits;
}

void Widget::DrawDigitStripNumber(Graphics* g, int value, int x, int y, Image* digits, int spacing)
{
    // A negative number is refused because its minus sign has no cell in a strip of ten digits.
    if (digits == nullptr || value < 0)
        return;
    int cellWidth = digits->GetWidth() / kDigitsInStrip;
    std::string text = std::to_string(value);
    int offset = 0;
    for (char c : text) {
        int digit = c - '0';
        // A fresh copy for each digit keeps the clips from narrowing one another.
        Graphics cell(*g);
        cell.IntersectClipRect(x + offset, y, cellWidth, digits->GetHeight());
        // Shifts the whole strip so that the wanted cell falls in the clip: digit 3 with cells 12
        // wide at x 100 draws the strip at 64, putting its fourth cell at 100.
        cell.DrawImage(digits, x + offset - digit * cellWidth, y);
        offset += cellWidth + spacing;
    }
}

// Takes the parent's coordinates. The right and bottom edges are excluded: x 10 with width 5 holds
// 10 to 14.
bool Widget::ContainsPoint(int x, int y) const
{
    return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight;
}

bool Widget::CoversOpaquely(const Rect& area) const
{
    // Two opposite corners are enough because both shapes are upright rectangles; the -1 picks the
    // last pixel inside the area.
    return mVisible && !mTranslucent && !mHasTransparentParts && ContainsPoint(area.mX, area.mY) &&
           ContainsPoint(area.mX + area.mWidth - 1, area.mY + area.mHeight - 1);
}

// The result is in the parent's coordinates, like mX and mY, not relative to the widget itself.
Rect Widget::InnerRect() const
{
    return Rect(mX + mMargins.mLeft, mY + mMargins.mTop, mWidth - mMargins.mLeft - mMargins.mRight,
                mHeight - mMargins.mTop - mMargins.mBottom);
}

// The flags are applied in a fixed order, each working on the values left by those before it, so
// sizes are set before the positions that use them. When two flags set the same value, the later
// test wins.
void Widget::ApplyLayoutFlags(int flags, const WidgetContainer* reference, int dx, int dy, int dw,
                              int dh)
{
    int rx = 0, ry = 0, rw = 0, rh = 0;
    if (reference != nullptr) {
        // Positions are relative to the parent, so a parent used as reference has its origin at 0,
        // 0, while a sibling contributes its own position. A null reference counts as an empty
        // rectangle at the origin.
        if (reference != mParent) {
            rx = reference->mX;
            ry = reference->mY;
        }
        rw = reference->mWidth;
        rh = reference->mHeight;
    }
    int x = mX, y = mY, w = mWidth, h = mHeight;
    if (flags & LayoutSameWidth)
        w = rw + dw;
    if (flags & LayoutSameHeight)
        h = rh + dh;
    if (flags & LayoutSetLeft)
        x = dx;
    if (flags & LayoutSetTop)
        y = dy;
    if (flags & LayoutSetWidth)
        w = dw;
    if (flags & LayoutSetHeight)
        h = dh;
    // Uses the height settled above, so the widget's bottom edge meets the reference's top edge,
    // moved by dy.
    if (flags & LayoutAbove)
        y = ry - h + dy;
    if (flags & LayoutBelow)
        y = ry + rh + dy;
    if (flags & LayoutRight)
        x = rx + rw + dx;
    if (flags & LayoutLeft)
        x = rx - w + dx;
    if (flags & LayoutSameLeft)
        x = rx + dx;
    if (flags & LayoutSameRight)
        x = rx + rw - w + dx;
    if (flags & LayoutSameTop)
        y = ry + dy;
    if (flags & LayoutSameBottom)
        y = ry + rh - h + dy;
    // The grow flags keep the x and y settled above and stretch the size to an edge: x 20 in a
    // parent 200 wide with dw -10 gives width 170, ending at 190.
    if (flags & LayoutGrowToRight)
        w = rx + rw - x + dw;
    if (flags & LayoutGrowToLeft)
        w = rx - x + dw;
    if (flags & LayoutGrowToTop)
        h = ry - y + dh;
    if (flags & LayoutGrowToBottom)
        h = ry + rh - y + dh;
    // Centring comes last because it needs the final size: a width of 50 in a reference 200 wide
    // starts 75 from its left edge.
    if (flags & LayoutCenterHorizontal)
        x = rx + (rw - w) / 2 + dx;
    if (flags & LayoutCenterVertical)
        y = ry + (rh - h) / 2 + dy;
    // The rectangle is applied in a single call, so subclasses never see a half-computed layout
    // and an unchanged result costs no redraw here.
    Resize(x, y, w, h);
}

}  // namespace Vell
