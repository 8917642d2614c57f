// The base of every screen, control, dialog and board.
#pragma once

#include <string>
#include <vector>

#include "framework/media/Color.h"
#include "framework/widgets/Margins.h"
#include "framework/widgets/WidgetContainer.h"

namespace Vell {

class Font;
class Image;
class VellAppBase;

// Virtual key codes the widget layer reacts to.
enum WidgetKeys {
    WidgetKeyTab = 9,
    WidgetKeyShift = 16,
    // While Control is down, WidgetManager keeps the tab character and the release of Tab from the
    // focus widget.
    WidgetKeyControl = 17,
};

// Bits of ApplyLayoutFlags.
enum LayoutFlags {
    // Each value is a single bit, so flags combine with |: LayoutSetLeft | LayoutSetTop gives
    // 0x30.
    LayoutSameWidth = 0x1,
    LayoutSameHeight = 0x2,
    LayoutSetLeft = 0x10,
    LayoutSetTop = 0x20,
    LayoutSetWidth = 0x40,
    LayoutSetHeight = 0x80,
    LayoutAbove = 0x100,
    LayoutBelow = 0x200,
    LayoutRight = 0x400,
    LayoutLeft = 0x800,
    LayoutSameLeft = 0x1000,
    LayoutSameRight = 0x2000,
    LayoutSameTop = 0x4000,
    LayoutSameBottom = 0x8000,
    LayoutGrowToRight = 0x10000,
    LayoutGrowToLeft = 0x20000,
    LayoutGrowToTop = 0x40000,
    LayoutGrowToBottom = 0x80000,
    LayoutCenterHorizontal = 0x100000,
    LayoutCenterVertical = 0x200000,
};

// Mouse buttons of the translated event form.
enum MouseButtonIndex {
    // Not the same numbers as click codes: 2 is the middle button here, but a left double click as
    // a click code. TranslateClickCode converts.
    MouseButtonLeft = 0,
    MouseButtonRight = 1,
    MouseButtonMiddle = 2,
};

// Adds input state and hooks to the container. WidgetManager writes mHovered and mPressed before
// it calls the matching hook, so an override already sees the new value.
class Widget : public WidgetContainer {
public:
    // A hidden widget and its subtree are neither drawn nor hit by the mouse, but the update
    // passes still reach them.
    bool mVisible = true;
    // When false, the mouse passes through to what lies below, though this widget's children can
    // still be hit.
    bool mMouseVisible = true;
    // A disabled widget still blocks the mouse: the manager then finds no widget at that point,
    // not the next one below.
    bool mDisabled = false;
    bool mFocused = false;
    bool mPressed = false;
    bool mHovered = false;
    bool mHasTransparentParts = false;
    std::vector<Color> mColors;
    Margins mMargins;
    // Read on entering and again on leaving, so clearing it while hovered means the manager will
    // not call ShowHandCursor(false).
    bool mHandCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

    Widget();
    ~Widget() override;

    virtual void OnZOrderChanged();
    virtual void SetVisible(bool on);
    virtual void LoadColorsRGBA(const int table[][4], int count);
    virtual void LoadColorsRGB(const int table[][3], int count);
    virtual void SetColorAt(int index, const Color& color);
    virtual Color ColorAtOr(int index, const Color& fallback) const;
    virtual Color ColorAt(int index) const;
    virtual void SetDisabled(bool on);
    virtual void ShowHandCursor(bool on);
    virtual void Resize(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    // Asked on a mouse press; when true, the focus moves here before OnMouseDown runs.
    virtual bool AcceptsFocus();
    virtual void OnGotFocus();
    // When the application loses focus, the manager keeps this widget as its focus widget and
    // calls OnGotFocus on return.
    virtual void OnLostFocus();
    virtual void OnKeyChar(char character);
    virtual void OnKeyDown(int virtualKey);
    virtual void OnKeyUp(int virtualKey);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDown(int x, int y, int button, int clicks);
    virtual void OnMouseDown(int x, int y, int clickCode);
    virtual void OnMouseUp(int x, int y, int button, int clicks);
    virtual void OnMouseUp(int x, int y, int clickCode);
    virtual void OnMouseUp(int x, int y);
    // The point is relative to this widget and can be negative or beyond its size, as the pointer
    // may have left it.
    virtual void OnMouseDrag(int x, int y);
    virtual void OnMouseWheel(int notches);
    // Takes a point in the widget's own coordinates, and is asked only after the InnerRect test
    // has passed.
    virtual bool HitsPoint(int x, int y);
    virtual Rect DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text,
                                          const Color& color, const Color& shadowColor,
                                          const Point& shadowOffset);
    virtual Rect DrawCenteredLine(Graphics* g, int y, const std::string& text);
    virtual int DrawJustifiedString(Graphics* g, const std::string& text, int x, int y, int width,
                                    int justification, bool draw = true, int start = 0,
                                    int length = -1);
    virtual int DrawWordWrapped(Graphics* g, const Rect& rect, const std::string& text,
                                int lineSpacing = -1, int justification = -1);
    virtual int MeasureWrappedHeight(Graphics* g, int width, const std::string& text,
                                     int lineSpacing = -1);
    virtual int CountDigits(int value);
    virtual void DrawDigitStripNumber(Graphics* g, int value, int x, int y, Image* digits,
                                      int spacing);
    virtual bool ContainsPoint(int x, int y) const;
    // In the parent's coordinates: FindWidgetAt compares it with a point not yet shifted by mX and
    // mY.
    virtual Rect InnerRect() const;
    // Shown, opaque everywhere and holding the first and the last pixel of
    // area (the parent's coordinates): nothing below it shows there.
    bool CoversOpaquely(const Rect& area) const;

    void ApplyLayoutFlags(int flags, const WidgetContainer* reference, int dx, int dy, int dw,
                          int dh);

    // Click code (1, 2, -1, -2, 3) to button index and click count.
    static void TranslateClickCode(int clickCode, int* button, int* clicks);

protected:
    bool IsKeyDown(int virtualKey) const;
    // The application that owns this widget's tree (or the global one).
    VellAppBase* App() const;
    void ApplyCursorMode(int mode) const;
};

}  // namespace Vell
