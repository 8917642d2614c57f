// Lines of text, one per row, with hover, selection, sorting and scrolling.
// Lists linked through their previous and next links form the columns of
// one table and share rows, hover, selection and scrolling.
#pragma once

#include <string>
#include <vector>

#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/Widget.h"

namespace Vell {

// Declares a list that keeps its rows as text with a colour table beside them, and tracks hover
// and selection as row indices. It listens to a scroll bar for its position and reports to a
// ListWidgetListener under its own id. Several lists can be joined into a chain through their
// links, which ChainHead and Chain give access to.
class ListWidgetListener;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    enum ColorRole {
        ColorBkg = 0,
        ColorOutline = 1,
        ColorText = 2,
        ColorHilite = 3,
        ColorSelect = 4,
        ColorSelectText = 5,
        NumColors = 6,
    };
    enum Justification {
        JustifyLeft = 0,
        JustifyCenter = 1,
        JustifyRight = 2,
    };
    static const int kBoxInset = 4;

    int mId;
    Font* mFont;
    // Null until one is assigned, so a list can exist without a scroll bar and users of this field
    // must allow for that.
    ScrollbarWidget* mScrollbar = nullptr;
    int mJustify = JustifyLeft;
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0.0;
    double mPageSize = 0.0;
    // Starts at -1, which is outside the valid row indices, so no row is hovered at first;
    // mSelectIdx starts the same way.
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    ListWidgetListener* mListener;
    // Null at the ends of a chain; a new list has both links null and so forms a chain of one.
    ListWidget* mPrev = nullptr;
    ListWidget* mNext = nullptr;
    bool mSortFromChild = false;
    bool mDrawOutline = true;
    int mMinNumericWidth = 0;
    int mItemHeight;
    bool mDrawSelectWhenHilited = false;
    bool mDoFingerWhenHilited = true;

    ListWidget(int id, Font* font, ListWidgetListener* listener);
    ~ListWidget() override;

    virtual std::string LineText(int row);
    virtual void SortLines(bool ascending);
    virtual std::string RawLineText(int row);
    virtual int AppendLine(const std::string& text, bool sorted);
    virtual void ReplaceLine(int row, const std::string& text);
    virtual int LineCount();
    virtual int IndexOfLine(const std::string& text);
    virtual int SetLineColorByText(const std::string& text, const Color& color);
    virtual void DeleteLine(int row);
    virtual void ClearLines();
    virtual int WidestLineWidth();
    virtual int ContentHeight();
    virtual void SelectLine(int row);

    void OnDetached(WidgetManager* manager) override;
    void Draw(Graphics* g) override;
    void OnZOrderChanged() override;
    void SetColorAt(int index, const Color& color) override;
    using Widget::Resize;
    // The using line above keeps the Rect overload visible, which this override would otherwise
    // hide. Widget's Rect overload and Move both end up here.
    void Resize(int x, int y, int width, int height) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    using Widget::OnMouseDown;
    // The click code packs button and click count together as Widget::TranslateClickCode reads it:
    // 3 is middle, negative is right, and other values are left.
    void OnMouseDown(int x, int y, int clickCode) override;
    void OnMouseWheel(int notches) override;
    // A ScrollbarWidget that has this list as its listener calls this on each SetPosition, even
    // when the value is unchanged, and also when clamping moves the position.
    void ScrollPositionChanged(int id, double value) override;

    void SetHiliteLine(int row, bool notify);

    // The row height in use: the row height field, else the font's height.
    int EffectiveRowHeight() const;
    ListWidget* ChainHead();
    std::vector<ListWidget*> Chain();

private:
    bool IsRow(int row) const;
    void UpdateScrollRange();
};

}  // namespace Vell
