/*
 * Stores the lines with their item data in items_, and keeps selection_ (-1 for none) and top_,
 * the first line shown, in step with them. Keys and mouse clicks go through UserSelect, which
 * notifies the dialog; messages use Select, which is silent. Code that adds or removes lines has
 * to shift selection_ so that it stays on the same line, and code that moves top_ ends in
 * ClampTop. Line height is measured from the font when needed, so the layout follows a font
 * change.
 */
#include "platform/dialogs/ListBoxControl.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

int LineHeightOf(HFONT font)
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(nullptr, dc);
    // The floor of one matters because callers divide by this height.
    return std::max<int>(1, tm.tmHeight);
}

}  // namespace

int ListBoxControl::ItemHeight() const
{
    return LineHeightOf(Font());
}

// Counts whole lines only: a box 100 high has 96 inside the borders, which is 6 lines of 16. At
// least one is reported, so paging moves even in a very low box.
int ListBoxControl::VisibleLines() const
{
    const int inner = static_cast<int>(Rect().bottom - Rect().top) - 2 * kBorder;
    return std::max(1, inner / ItemHeight());
}

bool ListBoxControl::ShowsScrollBar() const
{
    return (Style() & WS_VSCROLL) && Count() > VisibleLines();
}

// The signed cast turns a -1 passed as an unsigned WPARAM back into a negative number, which is
// then refused.
bool ListBoxControl::ValidIndex(WPARAM index) const
{
    return static_cast<INT_PTR>(index) >= 0 && static_cast<INT_PTR>(index) < Count();
}

void ListBoxControl::ClampTop()
{
    // The last page stays full: 10 lines with 6 visible allow a top of at most 4. When all lines
    // fit, the difference is zero or negative and the top becomes 0.
    top_ = std::max(0, std::min(top_, Count() - VisibleLines()));
}

void ListBoxControl::EnsureVisible(int index)
{
    if (index < 0)
        return;
    if (index < top_)
        top_ = index;
    if (index >= top_ + VisibleLines())
        top_ = index - VisibleLines() + 1;
    ClampTop();
}

void ListBoxControl::Select(int index)
{
    // An index out of range clears the selection, and the scroll position then stays as it is.
    selection_ = (index >= 0 && index < Count()) ? index : -1;
    EnsureVisible(selection_);
    Invalidate();
}

void ListBoxControl::UserSelect(int index, bool doubleClick)
{
    if (index < 0 || index >= Count())
        return;
    // Compared before Select overwrites selection_. The notifications follow the selection, so a
    // dialog procedure that asks for LB_GETCURSEL gets the new line. A double click on a new line
    // sends LBN_SELCHANGE first, then LBN_DBLCLK; on the line already selected it sends only the
    // latter.
    const bool changed = index != selection_;
    Select(index);
    if (!(Style() & LBS_NOTIFY))
        return;
    if (changed)
        Notify(LBN_SELCHANGE);
    if (doubleClick)
        Notify(LBN_DBLCLK);
}

int ListBoxControl::Insert(int index, const std::string& text)
{
    // An index of -1, or one past the end, appends. The return value is the position really used.
    if (index < 0 || index > Count())
        index = Count();
    items_.insert(items_.begin() + index, Item{text, 0});
    if (selection_ >= index)
        ++selection_;
    Invalidate();
    return index;
}

int ListBoxControl::Find(int after, const std::string& text, bool exact) const
{
    const int count = Count();
    if (count == 0)
        return LB_ERR;
    // The search begins after the given line and wraps, so that line itself is tried last: with 5
    // lines and a start after 3, the order is 4, 0, 1, 2, 3. Passing -1 starts at the top.
    const int start = (after < -1 || after >= count) ? 0 : after + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        const std::string& line = items_[static_cast<size_t>(i)].text;
        const bool match = exact ? strcasecmp(line.c_str(), text.c_str()) == 0
                                 : strncasecmp(line.c_str(), text.c_str(), text.size()) == 0;
        if (match)
            return i;
    }
    return LB_ERR;
}

std::vector<std::string> ListBoxControl::Lines() const
{
    std::vector<std::string> lines;
    for (const Item& item : items_)
        lines.push_back(item.text);
    return lines;
}

bool ListBoxControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both readings of the parameters are prepared for all messages, but the text pointer is used
    // only in the cases that take a string.
    const char* text = reinterpret_cast<const char*>(lParam);
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case LB_ADDSTRING: {
        std::string line = text ? text : "";
        int at = Count();
        if (Style() & LBS_SORT) {
            at = 0;
            // Skipping equal lines puts a new line after its duplicates, with case ignored: "b"
            // added to "a", "B", "c" lands at index 2. The scan relies on the list being in order
            // already, which LB_INSERTSTRING does not ensure.
            while (at < Count() &&
                   strcasecmp(items_[static_cast<size_t>(at)].text.c_str(), line.c_str()) <= 0)
                ++at;
        }
        result = Insert(at, line);
        return true;
    }
    case LB_INSERTSTRING:
        result = (index < -1 || index > Count()) ? LB_ERR : Insert(index, text ? text : "");
        return true;
    case LB_DELETESTRING:
        if (!ValidIndex(wParam)) {
            result = LB_ERR;
            return true;
        }
        items_.erase(items_.begin() + index);
        if (selection_ == index)
            selection_ = -1;
        else if (selection_ > index)
            --selection_;
        ClampTop();
        Invalidate();
        result = Count();
        return true;
    case LB_RESETCONTENT:
        items_.clear();
        selection_ = -1;
        top_ = 0;
        Invalidate();
        result = 0;
        return true;
    case LB_SETCURSEL:
        Select(index);
        // Passing -1 clears the selection as asked, yet returns LB_ERR, as Windows does.
        result = (index == -1 || !ValidIndex(wParam)) ? LB_ERR : index;
        return true;
    case LB_GETCURSEL:
        result = selection_;
        return true;
    case LB_GETCOUNT:
        result = Count();
        return true;
    case LB_GETTEXTLEN:
        result = ValidIndex(wParam)
                     ? static_cast<LRESULT>(items_[static_cast<size_t>(index)].text.size())
                     : LB_ERR;
        return true;
    case LB_GETTEXT:
        if (!ValidIndex(wParam) || !lParam) {
            result = LB_ERR;
            return true;
        }
        // As in Windows, the caller sizes the buffer with LB_GETTEXTLEN.
        std::memcpy(reinterpret_cast<char*>(lParam),
                    items_[static_cast<size_t>(index)].text.c_str(),
                    items_[static_cast<size_t>(index)].text.size() + 1);
        result = static_cast<LRESULT>(items_[static_cast<size_t>(index)].text.size());
        return true;
    case LB_GETITEMDATA:
        result = ValidIndex(wParam) ? items_[static_cast<size_t>(index)].data : LB_ERR;
        return true;
    case LB_SETITEMDATA:
        if (!ValidIndex(wParam)) {
            result = LB_ERR;
            return true;
        }
        items_[static_cast<size_t>(index)].data = lParam;
        result = 0;
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        result = Find(index, text ? text : "", message == LB_FINDSTRINGEXACT);
        return true;
    case LB_SELECTSTRING:
        result = Find(index, text ? text : "", false);
        // Without a match the current selection is kept.
        if (result != LB_ERR)
            Select(static_cast<int>(result));
        return true;
    case LB_GETTOPINDEX:
        result = top_;
        return true;
    case LB_SETTOPINDEX:
        if (!ValidIndex(wParam)) {
            result = LB_ERR;
            return true;
        }
        top_ = index;
        ClampTop();
        Invalidate();
        result = 0;
        return true;
    case LB_GETHORIZONTALEXTENT:
        result = horizontalExtent_;
        return true;
    case LB_SETHORIZONTALEXTENT:
        horizontalExtent_ = static_cast<int>(wParam);
        result = 0;
        return true;
    case LB_GETITEMHEIGHT:
        result = ItemHeight();
        return true;
    case LB_GETITEMRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!ValidIndex(wParam) || !out) {
            result = LB_ERR;
            return true;
        }
        const int y = (index - top_) * ItemHeight();
        *out = RECT{0, y, Rect().right - Rect().left - 2 * kBorder, y + ItemHeight()};
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

void ListBoxControl::OnKeyDown(int virtualKey, bool shift, bool control)
{
    int target = selection_;
    switch (virtualKey) {
    case VK_UP:
        target = selection_ < 0 ? 0 : selection_ - 1;
        break;
    case VK_DOWN:
        target = selection_ + 1;
        break;
    case VK_PRIOR:
        target = selection_ - VisibleLines();
        break;
    case VK_NEXT:
        target = selection_ + VisibleLines();
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count() - 1;
        break;
    default:
        return;
    }
    if (Count() == 0)
        return;
    UserSelect(std::min(std::max(target, 0), Count() - 1), false);
}

void ListBoxControl::OnMouseDown(int x, int y, int clicks)
{
    const RECT& r = Rect();
    if (ShowsScrollBar() && x >= r.right - kBorder - kScrollBarWidth) {
        // A click on the bar pages towards it.
        const int middle = (r.top + r.bottom) / 2;
        // The middle of the box decides the direction, not the thumb's position. The selection
        // does not change.
        top_ += y < middle ? -VisibleLines() : VisibleLines();
        ClampTop();
        Invalidate();
        return;
    }
    const int line = top_ + (y - (r.top + kBorder)) / ItemHeight();
    // The check on y is needed because integer division rounds towards zero: a click one pixel
    // above the first line would otherwise count as that line. Clicks below the last line are
    // ignored.
    if (y >= r.top + kBorder && line < Count())
        UserSelect(line, clicks >= 2);
}

void ListBoxControl::OnWheel(int notches)
{
    // A positive notch count scrolls up, three lines per notch, and leaves the selection alone.
    top_ -= notches * 3;
    ClampTop();
    Invalidate();
}

void ListBoxControl::Paint(DialogCanvas& canvas)
{
    const RECT& r = Rect();
    canvas.Fill(r, DialogCanvas::kWindow);
    canvas.Frame(r, DialogCanvas::kShadow, DialogCanvas::kLight);
    RECT inner = Inner(kBorder);
    if (ShowsScrollBar()) {
        const RECT bar{inner.right - kScrollBarWidth, inner.top, inner.right, inner.bottom};
        canvas.Fill(bar, DialogCanvas::kFace);
        const int track = bar.bottom - bar.top;
        // The thumb takes the visible share of the track. A track of 96 with 6 of 24 lines visible
        // gives a thumb of 24; the range is 18, so a top of 9 puts it 36 down and a top of 18 puts
        // it at 72, touching the bottom.
        const int thumbHeight = std::max(8, track * VisibleLines() / std::max(1, Count()));
        const int range = std::max(1, Count() - VisibleLines());
        const int thumbTop = bar.top + (track - thumbHeight) * top_ / range;
        const RECT thumb{bar.left + 1, thumbTop, bar.right - 1, thumbTop + thumbHeight};
        canvas.Fill(thumb, DialogCanvas::kShadow);
        // Line rectangles are built from inner, so this keeps highlight and text off the bar.
        inner.right = bar.left;
    }
    canvas.SelectFont(Font());
    const int height = ItemHeight();
    for (int i = top_; i < Count(); ++i) {
        const int y = inner.top + (i - top_) * height;
        // A line that only partly fits is still drawn, cut at the inner edge, although
        // VisibleLines does not count it.
        if (y >= inner.bottom)
            break;
        const RECT line{inner.left, y, inner.right, std::min<LONG>(y + height, inner.bottom)};
        COLORREF color = DialogCanvas::kText;
        if (i == selection_) {
            canvas.Fill(line,
                        HasFocus() ? DialogCanvas::kHighlight : DialogCanvas::kInactiveHighlight);
            if (HasFocus())
                color = DialogCanvas::kHighlightText;
        }
        canvas.Text(line, inner.left + 2, y, items_[static_cast<size_t>(i)].text, color);
    }
}
