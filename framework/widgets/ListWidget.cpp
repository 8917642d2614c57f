/*
 * Shows rows of text and lets several lists act as the columns of one table, linked through mPrev
 * and mNext. Changes to rows, selection and hover walk the result of Chain, so that a row index
 * means the same line in the linked lists. The scroll position is counted in rows and may be
 * fractional; it arrives through ScrollPositionChanged and is used by both OnMouseMove and Draw.
 * The mouse sets the hover row, a click reports that row to the listener, and the selection itself
 * changes through SelectLine.
 */
#include "framework/widgets/ListWidget.h"

#include <cctype>

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/widgets/ListWidgetListener.h"
#include "framework/widgets/ScrollbarWidget.h"

namespace Vell {

namespace {

const int kWheelRows = 5;
const int kWidthSlack = 16;
// Bounds the walk along the links, so that a loop in them cannot keep it going forever.
const int kChainLimit = 256;
const char* const kFillerText = "-";

const int kDefaultColors[ListWidget::NumColors][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

// Returns -1, 0 or 1. A text that is the beginning of the other sorts first, so "ab" comes before
// "ABC". The cast is needed because tolower is undefined for negative char values other than EOF.
int CompareNoCase(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A row index that moved because a row was inserted at or deleted from `at`.
int ShiftAfterInsert(int row, int at)
{
    return row >= at ? row + 1 : row;
}

// A deleted row yields -1, which means no row. A stored -1 stays -1, since `at` is a valid row.
int ShiftAfterDelete(int row, int at)
{
    if (row == at)
        return -1;
    return row > at ? row - 1 : row;
}

}  // namespace

ListWidget::ListWidget(int id, Font* font, ListWidgetListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font != nullptr ? font->Height() : -1)
{
    LoadColorsRGB(kDefaultColors, NumColors);
}

ListWidget::~ListWidget() = default;

// Never below 1, because Resize and OnMouseMove divide by it.
int ListWidget::EffectiveRowHeight() const
{
    int h = mItemHeight > 0 ? mItemHeight : (mFont != nullptr ? mFont->Height() : 0);
    return h > 0 ? h : 1;
}

bool ListWidget::IsRow(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < mLines.size();
}

// In a ring there is no real head, so the walk stops at the list whose mPrev leads back to this
// one.
ListWidget* ListWidget::ChainHead()
{
    ListWidget* head = this;
    for (int guard = 0; head->mPrev != nullptr && head->mPrev != this && guard < kChainLimit;
         ++guard)
        head = head->mPrev;
    return head;
}

std::vector<ListWidget*> ListWidget::Chain()
{
    std::vector<ListWidget*> chain;
    for (ListWidget* l = ChainHead(); l != nullptr && chain.size() < kChainLimit; l = l->mNext) {
        chain.push_back(l);
        // In a ring the last list points to the first, and stopping here keeps it from being added
        // twice.
        if (l->mNext == chain.front())
            break;
    }
    return chain;
}

void ListWidget::UpdateScrollRange()
{
    if (mScrollbar != nullptr)
        mScrollbar->SetRange(static_cast<double>(LineCount()));
}

// Builds the key SortLines compares, from this column and those after it. Padding with zeros makes
// numbers sort by value: with a minimum width of 5, "42" becomes "00042". Followed by "bob" the
// key is "00042bob", or "bob00042" with mSortFromChild.
std::string ListWidget::LineText(int row)
{
    std::string text = RawLineText(row);
    if (static_cast<int>(text.size()) < mMinNumericWidth)
        text.insert(0, mMinNumericWidth - text.size(), '0');
    if (mNext == nullptr || mNext == this)
        return text;
    std::string nextText = mNext->LineText(row);
    return mSortFromChild ? nextText + text : text + nextText;
}

std::string ListWidget::RawLineText(int row)
{
    return IsRow(row) ? mLines[row] : std::string();
}

// Inserts a row into each list of the chain: this one gets the text, the others a filler that
// ReplaceLine can overwrite. Returns the row, which the caller needs to fill in those other
// columns.
int ListWidget::AppendLine(const std::string& text, bool sorted)
{
    int at = LineCount();
    if (sorted) {
        for (int i = 0; i < LineCount(); ++i) {
            // Only a strictly greater line stops the search, so a text equal to existing ones goes
            // behind them. The lines must already be in this order for the result to be sorted.
            if (CompareNoCase(mLines[i], text) > 0) {
                at = i;
                break;
            }
        }
    }
    Color color = ColorAt(ColorText);
    for (ListWidget* list : Chain()) {
        // A linked list may have fewer rows than this one; its new row then goes at its end.
        size_t pos = static_cast<size_t>(at) < list->mLines.size() ? at : list->mLines.size();
        list->mLines.insert(list->mLines.begin() + pos, list == this ? text : kFillerText);
        size_t colorPos = pos < list->mLineColors.size() ? pos : list->mLineColors.size();
        list->mLineColors.insert(list->mLineColors.begin() + colorPos, color);
        // The selection stays on its line; the hover row is where the mouse is.
        list->mSelectIdx = ShiftAfterInsert(list->mSelectIdx, at);
        if (list->mSelectIdx >= list->LineCount())
            list->mSelectIdx = -1;
        list->RequestRedraw();
    }
    UpdateScrollRange();
    return at;
}

void ListWidget::ReplaceLine(int row, const std::string& text)
{
    if (!IsRow(row))
        return;
    mLines[row] = text;
    RequestRedraw();
}

int ListWidget::LineCount()
{
    return static_cast<int>(mLines.size());
}

int ListWidget::IndexOfLine(const std::string& text)
{
    for (int i = 0; i < LineCount(); ++i)
        if (CompareNoCase(mLines[i], text) == 0)
            return i;
    return -1;
}

// Finds the first match in this list, ignoring case, and colours that row across the chain.
// Returns -1 if there is no match.
int ListWidget::SetLineColorByText(const std::string& text, const Color& color)
{
    int row = IndexOfLine(text);
    if (row < 0)
        return -1;
    for (ListWidget* list : Chain()) {
        if (static_cast<size_t>(row) < list->mLineColors.size())
            list->mLineColors[row] = color;
        list->RequestRedraw();
    }
    return row;
}

// The selection follows its line, or is dropped when that line is deleted. With row 3 selected,
// deleting row 1 leaves row 2 selected.
void ListWidget::DeleteLine(int row)
{
    if (IsRow(row)) {
        for (ListWidget* list : Chain()) {
            if (!list->IsRow(row))
                continue;
            list->mLines.erase(list->mLines.begin() + row);
            if (static_cast<size_t>(row) < list->mLineColors.size())
                list->mLineColors.erase(list->mLineColors.begin() + row);
            list->mSelectIdx = ShiftAfterDelete(list->mSelectIdx, row);
            // The hover row belongs to a place on screen, so it keeps its number unless that row
            // is gone.
            if (list->mHiliteIdx >= list->LineCount())
                list->mHiliteIdx = -1;
            list->RequestRedraw();
        }
    }
    UpdateScrollRange();
}

void ListWidget::ClearLines()
{
    for (ListWidget* list : Chain()) {
        list->mLines.clear();
        list->mLineColors.clear();
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->RequestRedraw();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetRange(0.0);
}

// Sorts by the keys of this list and then applies the same order to the chain, so rows stay
// together across columns. The keys are compared byte by byte, so case counts here, unlike in
// AppendLine.
void ListWidget::SortLines(bool ascending)
{
    int count = LineCount();
    std::vector<std::string> keys;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        keys.push_back(LineText(i));
        order.push_back(i);
    }
    for (int n = count - 1; n >= 1; --n) {
        for (int j = 0; j < n; ++j) {
            int cmp = keys[j].compare(keys[j + 1]);
            // Equal keys are not swapped, so they keep their earlier order.
            if (ascending ? cmp > 0 : cmp < 0) {
                std::swap(keys[j], keys[j + 1]);
                std::swap(order[j], order[j + 1]);
            }
        }
    }
    for (ListWidget* list : Chain()) {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        int selected = -1;
        for (int k = 0; k < count; ++k) {
            // order[k] is the old row that moves to row k. Keys "b", "a", "c" give the order 1, 0,
            // 2, so a selection on old row 1 ends up on row 0.
            int from = order[k];
            lines.push_back(list->IsRow(from) ? list->mLines[from] : std::string(kFillerText));
            colors.push_back(static_cast<size_t>(from) < list->mLineColors.size()
                                 ? list->mLineColors[from]
                                 : ColorAt(ColorText));
            if (from == list->mSelectIdx)
                selected = k;
        }
        list->mLines.swap(lines);
        list->mLineColors.swap(colors);
        list->mSelectIdx = selected;
        if (list->mHiliteIdx >= list->LineCount())
            list->mHiliteIdx = -1;
        list->RequestRedraw();
    }
}

int ListWidget::WidestLineWidth()
{
    int widest = 0;
    if (mFont != nullptr)
        for (const std::string& line : mLines) {
            int w = mFont->TextWidth(line);
            if (w > widest)
                widest = w;
        }
    return widest + kWidthSlack;
}

int ListWidget::ContentHeight()
{
    return EffectiveRowHeight() * LineCount() + 2 * kBoxInset;
}

// A row that a list does not have clears the selection in that list.
void ListWidget::SelectLine(int row)
{
    for (ListWidget* list : Chain()) {
        list->mSelectIdx = list->IsRow(row) ? row : -1;
        list->RequestRedraw();
    }
}

// Changes this list only and does not redraw; the mouse handlers go through the chain and do both.
// The listener is called only when the row differs.
void ListWidget::SetHiliteLine(int row, bool notify)
{
    int old = mHiliteIdx;
    mHiliteIdx = row;
    if (old != row && notify && mListener != nullptr)
        mListener->ListHoverLineChanged(mId, old, row);
}

// The page size is counted in rows and may be fractional: 100 pixels inside the insets with rows
// of 16 give 6.25. It is never less than one row.
void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    int rowHeight = EffectiveRowHeight();
    if (height > rowHeight + 2 * kBoxInset)
        mPageSize = static_cast<double>(height - 2 * kBoxInset) / rowHeight;
    else
        mPageSize = 1.0;
    if (mScrollbar != nullptr)
        mScrollbar->SetVisibleSpan(mPageSize);
}

// The value is passed on along mNext only, so columns before this one do not receive it from here.
void ListWidget::ScrollPositionChanged(int id, double value)
{
    if (mNext != nullptr && mNext != this)
        mNext->ScrollPositionChanged(id, value);
    mPosition = value;
    RequestRedraw();
}

// Moves five rows whatever the number of notches; only the sign counts. The scrollbar is asked to
// move, and mPosition changes only in ScrollPositionChanged.
void ListWidget::OnMouseWheel(int notches)
{
    if (mScrollbar == nullptr || notches == 0)
        return;
    mScrollbar->SetPosition(notches > 0 ? mPosition - kWheelRows : mPosition + kWheelRows);
}

void ListWidget::OnZOrderChanged()
{
    if (mParent == nullptr)
        return;
    if (mNext != nullptr && mNext != this)
        mParent->PlaceAbove(mNext, this);
    if (mScrollbar != nullptr)
        mParent->PlaceAbove(mScrollbar, this);
}

void ListWidget::SetColorAt(int index, const Color& color)
{
    Widget::SetColorAt(index, color);
}

void ListWidget::OnMouseMove(int x, int y)
{
    // With rows of 16, a y 40 pixels below the inset and a position of 2.5, this gives 2.5 + 2.5,
    // so row 5.
    int row =
        static_cast<int>(static_cast<double>(y - kBoxInset) / EffectiveRowHeight() + mPosition);
    if (row < 0 || row >= LineCount())
        row = -1;
    // Moving within one row does nothing here. On a change, each list in the chain informs its own
    // listener.
    if (row != mHiliteIdx) {
        for (ListWidget* list : Chain()) {
            list->SetHiliteLine(row, true);
            list->RequestRedraw();
        }
    }
    ApplyCursorMode(mHiliteIdx != -1 && mDoFingerWhenHilited ? CURSOR_HAND : CURSOR_POINTER);
}

void ListWidget::OnMouseLeave()
{
    for (ListWidget* list : Chain()) {
        list->SetHiliteLine(-1, true);
        list->RequestRedraw();
    }
    ApplyCursorMode(CURSOR_POINTER);
}

// The click does not select the row by itself; a listener that wants that has to call SelectLine.
void ListWidget::OnMouseDown(int x, int y, int clickCode)
{
    // Only a row that still exists is reported.
    if (IsRow(mHiliteIdx) && mListener != nullptr)
        mListener->ListItemClicked(mId, mHiliteIdx, clickCode);
}

void ListWidget::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (mListener != nullptr)
        mListener->ListDetached(mId);
}

void ListWidget::Draw(Graphics* g)
{
    g->SetColor(ColorAt(ColorBkg));
    g->FillRect(0, 0, mWidth, mHeight);

    if (mFont != nullptr) {
        Graphics text(*g);
        text.IntersectClipRect(kBoxInset, kBoxInset, mWidth - 2 * kBoxInset,
                               mHeight - 2 * kBoxInset);
        text.SetFont(mFont);
        // The selection bar gets its own clip, which reaches the left and right edges, while the
        // text stays inside the inset.
        Graphics fill(*g);
        fill.IntersectClipRect(0, kBoxInset, mWidth, mHeight - 2 * kBoxInset);

        int first = static_cast<int>(mPosition);
        // The extra row covers partly visible ones. Position 2.9 with a page of 6.9 reaches 9.8,
        // so row 9 is needed, and 2 + 6 + 1 gives it. An empty list gets -1 below and draws no
        // rows.
        int last = first + static_cast<int>(mPageSize) + 1;
        if (last > LineCount() - 1)
            last = LineCount() - 1;
        if (first < 0)
            first = 0;
        int rowHeight = EffectiveRowHeight();
        // Centres the text in a row taller than the font: a height of 20 with a font of 16 moves
        // it down by 2.
        int textOffset = mItemHeight > 0 ? (rowHeight - mFont->Height()) / 2 : 0;
        // A list given fewer colours has no entry for selected text, so such a row keeps its own
        // colour.
        bool hasSelectTextRole = mColors.size() >= NumColors;

        for (int i = first; i <= last; ++i) {
            // At position 2.5 with rows of 16, row 2 starts 8 pixels above the inset and the clip
            // cuts off its upper half.
            int top = static_cast<int>((i - mPosition) * rowHeight) + kBoxInset;
            if (i == mSelectIdx || (mDrawSelectWhenHilited && i == mHiliteIdx)) {
                fill.SetColor(ColorAt(ColorSelect));
                fill.FillRect(0, top, mWidth, rowHeight);
            }
            Color rowColor =
                static_cast<size_t>(i) < mLineColors.size() ? mLineColors[i] : ColorAt(ColorText);
            // The hover colour wins over the selected text colour when a row is both.
            if (i == mHiliteIdx)
                text.SetColor(ColorAt(ColorHilite));
            else if (i == mSelectIdx && hasSelectTextRole)
                text.SetColor(ColorAt(ColorSelectText));
            else
                text.SetColor(rowColor);
            const std::string& line = mLines[i];
            int x = kBoxInset;
            if (mJustify == JustifyCenter)
                x = (mWidth - mFont->TextWidth(line)) / 2;
            else if (mJustify != JustifyLeft)
                x = mWidth - mFont->TextWidth(line) - kBoxInset;
            text.DrawString(line, x, top + textOffset + mFont->Ascent());
        }
    }

    if (mDrawOutline) {
        g->SetColor(ColorAt(ColorOutline));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

}  // namespace Vell
