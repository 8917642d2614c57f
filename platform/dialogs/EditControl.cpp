/*
 * Keeps an edit field's selection as two byte offsets into the text, anchor_ and caret_, which are
 * equal when nothing is selected. Typing, Backspace, Delete and EM_REPLACESEL meet in
 * ReplaceSelection, which filters the input, removes the selection, inserts at the caret and sends
 * EN_CHANGE. Arrow keys, mouse and EM_SETSEL meet in SetSelection, which clamps both offsets and
 * scrolls the caret into view. Painting and hit testing measure the string from Shown, so scroll_
 * and the pixel positions agree with what is on screen.
 */
#include "platform/dialogs/EditControl.h"

#include <algorithm>

#include "platform/dialogs/DialogWindow.h"

namespace {

const char kPasswordChar = '*';

// Measures on a borrowed screen DC, so it works outside painting. The size starts at zero for the
// case where the measuring call leaves it unset.
int TextWidth(HFONT font, const std::string& text)
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

int FontHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

}  // namespace

EditControl::EditControl(DialogWindow& dialog, const DialogItemDescription& item,
                         const RECT& pixels)
    : DialogControl(dialog, item, pixels)
{
    caret_ = anchor_ = static_cast<int>(Text().size());
}

// Gives one star per byte of text, so an index into the text is also an index into the shown
// string.
std::string EditControl::Shown() const
{
    if (Style() & ES_PASSWORD)
        return std::string(Text().size(), kPasswordChar);
    return Text();
}

int EditControl::OffsetOf(int index)
{
    return TextWidth(Font(), Shown().substr(0, static_cast<size_t>(index)));
}

// Picks the gap between characters nearest to x by comparing with the midpoint of each one. With
// prefix widths 0, 8 and 16, a local x of 3 gives index 0, 4 gives 1 and 12 gives 2. A point past
// the end gives the text length.
int EditControl::IndexAt(int x)
{
    const std::string shown = Shown();
    const int local = x - (Rect().left + kBorder) + scroll_;
    int previous = 0;
    for (size_t i = 1; i <= shown.size(); ++i) {
        const int width = TextWidth(Font(), shown.substr(0, i));
        if (local < (previous + width) / 2)
            return static_cast<int>(i - 1);
        previous = width;
    }
    return static_cast<int>(shown.size());
}

void EditControl::ScrollToCaret()
{
    // The extra pixel is room for the caret, which is one pixel wide. A field 100 wide has 96
    // inside the borders and 95 here; a caret at 120 then scrolls by 25 and is drawn in the last
    // inner column.
    const int visible = std::max<int>(1, Rect().right - Rect().left - 2 * kBorder - 1);
    const int caretX = OffsetOf(caret_);
    if (caretX - scroll_ > visible)
        scroll_ = caretX - visible;
    if (caretX < scroll_)
        scroll_ = caretX;
    if (scroll_ < 0)
        scroll_ = 0;
}

// Clamping here lets callers pass positions such as caret_ - 1 at the start of the text. The
// anchor may lie on either side of the caret.
void EditControl::SetSelection(int anchor, int caret)
{
    const int length = static_cast<int>(Text().size());
    anchor_ = std::min(std::max(anchor, 0), length);
    caret_ = std::min(std::max(caret, 0), length);
    ScrollToCaret();
    Invalidate();
}

void EditControl::SelectAll()
{
    SetSelection(0, static_cast<int>(Text().size()));
}

// Extending leaves the anchor in place, so the selection grows or shrinks from where it began;
// otherwise both ends move together.
void EditControl::MoveCaret(int to, bool extend)
{
    SetSelection(extend ? anchor_ : to, to);
}

void EditControl::DeleteSelection()
{
    if (!HasSelection())
        return;
    std::string text = Text();
    // The start is taken before the text changes because it is derived from anchor_ and caret_,
    // which still describe the old text. EN_CHANGE is left to the caller, so a replacement
    // notifies once.
    const int start = SelectionStart();
    text.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    DialogNode::SetText(text);
    anchor_ = caret_ = start;
}

void EditControl::ReplaceSelection(const std::string& typed)
{
    if (Style() & ES_READONLY)
        return;
    std::string insert;
    for (char c : typed) {
        if ((Style() & ES_NUMBER) && (c < '0' || c > '9'))
            continue;
        // The unsigned cast keeps bytes from 0x80 up, which would compare as negative where char
        // is signed.
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        insert += c;
    }
    // Selected characters count as free space because they are about to go. With a limit of 10 and
    // 8 characters of which 3 are selected, 5 may be inserted. Room is negative when the limit was
    // set below the current length, hence the floor of zero below.
    const int room =
        limit_ - (static_cast<int>(Text().size()) - (SelectionEnd() - SelectionStart()));
    if (static_cast<int>(insert.size()) > room)
        insert.resize(static_cast<size_t>(std::max(room, 0)));
    // Nothing would change, so EN_CHANGE must not be sent. An empty insert with a selection goes
    // on, which is how Backspace and Delete work.
    if (insert.empty() && !HasSelection())
        return;
    DeleteSelection();
    std::string text = Text();
    text.insert(static_cast<size_t>(caret_), insert);
    DialogNode::SetText(text);
    anchor_ = caret_ = caret_ + static_cast<int>(insert.size());
    ScrollToCaret();
    Notify(EN_CHANGE);
}

void EditControl::OnTextChanged()
{
    // WM_SETTEXT puts the caret at the start, as Windows does.
    anchor_ = caret_ = 0;
    scroll_ = 0;
    if (notifying_)
        Notify(EN_CHANGE);
}

void EditControl::OnFocus(bool gained)
{
    if (gained)
        SelectAll();
    // The selection is not cleared when focus leaves; Paint just stops showing it.
    Notify(gained ? EN_SETFOCUS : EN_KILLFOCUS);
    Invalidate();
}

void EditControl::OnKeyDown(int virtualKey, bool shift, bool control)
{
    const int length = static_cast<int>(Text().size());
    switch (virtualKey) {
    case VK_LEFT:
        // Without Shift, an arrow key collapses a selection to its edge on that side and does not
        // step further.
        if (HasSelection() && !shift)
            MoveCaret(SelectionStart(), false);
        else
            MoveCaret(caret_ - 1, shift);
        break;
    case VK_RIGHT:
        if (HasSelection() && !shift)
            MoveCaret(SelectionEnd(), false);
        else
            MoveCaret(caret_ + 1, shift);
        break;
    case VK_HOME:
        MoveCaret(0, shift);
        break;
    case VK_END:
        MoveCaret(length, shift);
        break;
    case VK_BACK:
        // This check precedes the change to anchor_, because ReplaceSelection would refuse the
        // edit and leave a one-character selection behind.
        if (Style() & ES_READONLY)
            break;
        // Selects the character before the caret so that the removal below takes it: a caret at 3
        // puts the anchor at 2. At position 0 nothing gets selected and ReplaceSelection returns
        // early.
        if (!HasSelection() && caret_ > 0)
            anchor_ = caret_ - 1;
        ReplaceSelection("");
        break;
    case VK_DELETE:
        if (Style() & ES_READONLY)
            break;
        if (!HasSelection() && caret_ < length)
            anchor_ = caret_ + 1;
        ReplaceSelection("");
        break;
    default:
        if (control && virtualKey == 'A')
            SelectAll();
        break;
    }
}

void EditControl::OnChar(char character)
{
    // Control characters have to stop here. ReplaceSelection would filter them out too, but would
    // then delete the selection as for an empty insert.
    if (static_cast<unsigned char>(character) < 0x20)
        return;
    ReplaceSelection(std::string(1, character));
}

void EditControl::OnMouseDown(int x, int y, int clicks)
{
    if (clicks >= 2) {
        SelectAll();
        return;
    }
    const int index = IndexAt(x);
    SetSelection(index, index);
}

bool EditControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case EM_SETSEL: {
        const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
        const int end = static_cast<int>(lParam);
        const int length = static_cast<int>(Text().size());
        // A negative end means the end of the text, so 0 and -1 select everything.
        if (start == -1)
            SetSelection(caret_, caret_);  // -1 removes the selection
        else
            SetSelection(start, end < 0 ? length : end);
        result = 0;
        return true;
    }
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelectionStart());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelectionEnd());
        // The packed result has 16 bits for each offset; the pointers above receive the full
        // values.
        result = MAKELONG(SelectionStart(), SelectionEnd());
        return true;
    case EM_REPLACESEL:
        ReplaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "");
        result = 0;
        return true;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, and the cap keeps the value positive as an int. Text
        // already longer is not cut.
        limit_ = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        result = 0;
        return true;
    case EM_GETLIMITTEXT:
        result = limit_;
        return true;
    case EM_SETREADONLY:
        style_ = wParam ? (style_ | ES_READONLY) : (style_ & ~static_cast<DWORD>(ES_READONLY));
        Invalidate();
        result = TRUE;
        return true;
    default:
        return false;
    }
}

void EditControl::Paint(DialogCanvas& canvas)
{
    const RECT& r = Rect();
    const bool readOnly = (Style() & ES_READONLY) || !Enabled();
    canvas.Fill(r, readOnly ? DialogCanvas::kFace : DialogCanvas::kWindow);
    canvas.Frame(r, DialogCanvas::kShadow, DialogCanvas::kLight);
    const RECT inner = Inner(kBorder);
    canvas.SelectFont(Font());
    const std::string shown = Shown();
    // Scrolling moves the text origin left of the inner edge; the selection band and the caret are
    // placed from the same origin.
    const int textX = inner.left - scroll_;
    const int textY =
        inner.top +
        std::max(0, (static_cast<int>(inner.bottom - inner.top) - FontHeight(Font())) / 2);
    const COLORREF color = Enabled() ? DialogCanvas::kText : DialogCanvas::kGrayText;
    canvas.Text(inner, textX, textY, shown, color);
    if (HasFocus() && HasSelection()) {
        const int left = textX + OffsetOf(SelectionStart());
        const int right = textX + OffsetOf(SelectionEnd());
        const RECT band{std::max<LONG>(left, inner.left), inner.top,
                        std::min<LONG>(right, inner.right), inner.bottom};
        canvas.Fill(band, DialogCanvas::kHighlight);
        // Draws the whole string again from the same origin, with the band as its rectangle, so
        // that the highlighted glyphs line up with those beneath.
        canvas.Text(band, textX, textY, shown, DialogCanvas::kHighlightText);
    }
    if (HasFocus()) {
        const int caretX = textX + OffsetOf(caret_);
        if (caretX >= inner.left && caretX < inner.right) {
            canvas.Fill(RECT{caretX, textY, caretX + 1, textY + FontHeight(Font())},
                        DialogCanvas::kText);
        }
    }
}
