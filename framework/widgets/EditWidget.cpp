/*
 * Runs a one-line text field from key and mouse events through to drawing. A key that gets through
 * goes to HandleKey, which records the state before the key in a KeyState, lets one handler change
 * the text and caret, and passes the record to FinishKey to apply the limits, ask the listener and
 * store the undo state. The handlers may leave the caret one step out of range, because FinishKey
 * clamps it before scrolling. Mouse events set the caret and the anchor, mHilitePos, directly.
 * Caret, anchor and scroll position are indexes that fit both mString and its masked form.
 */
#include "framework/widgets/EditWidget.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/SysFont.h"
#include "framework/widgets/EditWidgetListener.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

namespace {

const char* const kDefaultFontFace = "SansSerif";
const int kOpaqueAlpha = 255;
const int kCaretWidth = 2;
const int kFastScrollStep = 10;
// Twice kTextInset plus 1. A narrower field has no pixel left between its insets, so
// KeepCaretInView does not scroll right in it.
const int kMinScrollWidth = 9;

enum EditKeys {
    KeyBackspace = 8,
    KeyEnter = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyRight = 39,
    KeyDelete = 46,
    FirstLetterKey = 65,
    LastTypedLetterKey = 89,
};

// With Ctrl held, a letter arrives as its place in the alphabet: C is 3, V is 22, X is 24 and Z is
// 26.
enum EditCharacters {
    CharCopy = 3,
    CharCut = 24,
    CharPaste = 22,
    CharUndo = 26,
    FirstPrintable = 32,
    LastPrintable = 126,
};

const int kDefaultColors[EditWidget::NumColors][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

}  // namespace

// The state of one key as HandleKey works through it.
struct EditWidget::KeyState {
    bool mShift;
    bool mControl;
    bool mClearSelection;
    bool mStartUndo = false;
    std::string mOldText;
    int mOldCaret;
    int mOldAnchor;
    int mLo;
    int mHi;
    bool mHadSelection;
};

EditWidget::EditWidget(int id, EditWidgetListener* listener) : mId(id), mListener(listener)
{
    LoadColorsRGB(kDefaultColors, NumColors);
}

EditWidget::~EditWidget()
{
    delete mFont;
    ClearWidthCheckFonts();
}

Font* EditWidget::EnsureFont()
{
    if (mFont == nullptr)
        mFont = new SysFont(gVellApp, kDefaultFontFace, kDefaultFontPoints, 0, false, false, false);
    return mFont;
}

// An anchor equal to the caret spans nothing and does not count as a selection. HandleKey creates
// that state when Shift is held and no anchor is set.
bool EditWidget::HasSelection() const
{
    return mHilitePos != -1 && mHilitePos != mCursorPos;
}

int EditWidget::ClampIndex(int index) const
{
    int length = static_cast<int>(mString.size());
    if (index < 0)
        return 0;
    return index > length ? length : index;
}

// Measures from `from` up to but not including `to`. Both are clamped first, so an index past the
// end cannot make substr throw: for "hello", 3 and 9 measure "lo". If `to` lies before `from`, the
// range is empty.
int EditWidget::TextWidthOf(Font* font, const std::string& text, int from, int to)
{
    if (font == nullptr)
        return 0;
    int length = static_cast<int>(text.size());
    from = from < 0 ? 0 : (from > length ? length : from);
    to = to < from ? from : (to > length ? length : to);
    return font->TextWidth(text.substr(from, to - from));
}

// The mask has one character for each one in mString, so an index found in the display text can be
// used on mString unchanged.
std::string EditWidget::DisplayText()
{
    if (mPasswordChar == 0)
        return mString;
    mPasswordDisplayString.assign(mString.size(), mPasswordChar);
    return mPasswordDisplayString;
}

bool EditWidget::IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

void EditWidget::AddWidthCheckFont(Font* font, int limit)
{
    if (font != nullptr)
        mWidthCheckList.emplace_back(font->Clone(), limit);
}

void EditWidget::ClearWidthCheckFonts()
{
    for (WidthCheck& check : mWidthCheckList)
        delete check.first;
    mWidthCheckList.clear();
}

// The field keeps its own clone and deletes it later. The width check list is emptied as well, so
// fonts for AddWidthCheckFont must be added after this call. The limit of -1 makes the check font
// use mMaxPixels.
void EditWidget::SetFont(Font* font, Font* widthCheckFont)
{
    delete mFont;
    mFont = font != nullptr ? font->Clone() : nullptr;
    ClearWidthCheckFonts();
    if (widthCheckFont != nullptr)
        AddWidthCheckFont(widthCheckFont, -1);
}

// Cuts characters off the end of the text, wherever the caret is, until it fits. With an empty
// check list the field's own font is measured against mMaxPixels; otherwise only the listed fonts
// are, each against its own limit or, if that is not positive, mMaxPixels. The caret may then lie
// past the end, so FinishKey clamps it afterwards.
void EditWidget::EnforceWidthLimits()
{
    if (mWidthCheckList.empty()) {
        Font* font = EnsureFont();
        if (font == nullptr)
            return;
        while (mMaxPixels > 0 && !mString.empty() && font->TextWidth(mString) > mMaxPixels)
            mString.pop_back();
        return;
    }
    for (WidthCheck& check : mWidthCheckList) {
        int limit = check.second > 0 ? check.second : mMaxPixels;
        if (limit <= 0)
            continue;
        while (!mString.empty() && check.first->TextWidth(mString) > limit)
            mString.pop_back();
    }
}

// Moves mLeftPos in steps of 1 or, when fast, 10 until the caret is visible. The caret must not be
// negative: mLeftPos stops at 0, so the first loop would never end.
void EditWidget::KeepCaretInView(bool fast)
{
    int step = fast ? kFastScrollStep : 1;
    std::string display = DisplayText();
    int length = static_cast<int>(display.size());
    if (mLeftPos > length)
        mLeftPos = length;
    while (mCursorPos < mLeftPos) {
        mLeftPos -= step;
        if (mLeftPos < 0)
            mLeftPos = 0;
        RequestRedraw();
    }
    Font* font = EnsureFont();
    if (font == nullptr || mWidth < kMinScrollWidth)
        return;
    // With 100 usable pixels, characters 5 wide, a caret at 30 and steps of 10, the distance is
    // 150, then 100, then 50, so mLeftPos stops at 20.
    while (TextWidthOf(font, display, 0, mCursorPos) - TextWidthOf(font, display, 0, mLeftPos) >=
           mWidth - 2 * kTextInset) {
        int next = mLeftPos + step < length - 1 ? mLeftPos + step : length - 1;
        // A field too narrow for one character would never get there.
        if (next <= mLeftPos)
            break;
        mLeftPos = next;
        RequestRedraw();
    }
}

// The last character whose middle, plus 5 pixels, is not right of x decides the result, and the
// caret goes behind it. With characters 10 wide the thresholds are 10, 20 and so on, so x = 12
// gives mLeftPos + 1. y plays no part.
int EditWidget::CharIndexAtX(int x, int y)
{
    std::string display = DisplayText();
    Font* font = EnsureFont();
    int length = static_cast<int>(display.size());
    int index = 0;
    for (int i = mLeftPos; i < length; ++i) {
        int a = TextWidthOf(font, display, mLeftPos, i);
        int b = TextWidthOf(font, display, mLeftPos, i + 1);
        if (x >= (a + b) / 2 + 5)
            index = i + 1;
    }
    return index;
}

void EditWidget::EraseSelection(KeyState& state)
{
    mString.erase(state.mLo, state.mHi - state.mLo);
    mCursorPos = state.mLo;
    mHilitePos = -1;
    state.mStartUndo = true;
}

// The text is taken from DisplayText, so a password field puts only its mask characters on the
// clipboard. Copy keeps the selection, while cut removes it and starts an undo step.
void EditWidget::HandleCopyOrCut(KeyState& state, bool cut)
{
    if (!state.mHadSelection)
        return;
    VellAppBase* app = App();
    if (app != nullptr)
        app->SetClipboardText(DisplayText().substr(state.mLo, state.mHi - state.mLo));
    if (cut)
        EraseSelection(state);
    else
        state.mClearSelection = false;
}

// Takes the clipboard up to its first line break and drops characters that have no width in the
// font or that the listener refuses. If nothing remains, it returns before the selected text is
// replaced.
void EditWidget::HandlePaste(KeyState& state)
{
    VellAppBase* app = App();
    std::string clip = app != nullptr ? app->GetClipboardText() : std::string();
    size_t lineEnd = clip.find_first_of("\r\n");
    if (lineEnd != std::string::npos)
        clip.resize(lineEnd);
    Font* font = EnsureFont();
    std::string accepted;
    for (char c : clip) {
        if (font != nullptr && font->GlyphWidth(c) == 0)
            continue;
        if (mListener != nullptr && !mListener->AcceptCharacter(mId, c))
            continue;
        accepted += c;
    }
    if (accepted.empty())
        return;
    // With Shift held the anchor may equal the caret. mLo and mHi are then equal, so the replace
    // below removes nothing and acts as an insert.
    if (mHilitePos == -1) {
        mString.insert(mCursorPos, accepted);
    } else {
        mString.replace(state.mLo, state.mHi - state.mLo, accepted);
        mCursorPos = state.mLo;
        mHilitePos = -1;
    }
    mCursorPos += static_cast<int>(accepted.size());
    state.mStartUndo = true;
}

// Swapping instead of copying leaves the present state in the undo fields, so a second undo brings
// it back. The swapped-in selection must survive FinishKey, hence the cleared flag.
void EditWidget::HandleUndo(KeyState& state)
{
    mLastModifyIdx = -1;
    std::swap(mString, mUndoString);
    std::swap(mCursorPos, mUndoCursor);
    std::swap(mHilitePos, mUndoHilitePos);
    state.mClearSelection = false;
}

// At position 0 nothing is erased and the caret drops to -1, which FinishKey turns back into 0.
void EditWidget::HandleBackspace(KeyState& state)
{
    if (mString.empty())
        return;
    if (state.mHadSelection) {
        EraseSelection(state);
        return;
    }
    if (mCursorPos > 0)
        mString.erase(mCursorPos - 1, 1);
    mHilitePos = -1;
    --mCursorPos;
    // Backspacing at 5 stores 3, and the next backspace at 4 equals 3 + 1, so it joins the same
    // undo step. A backspace straight after a typed character joins that step too.
    if (state.mOldCaret != mLastModifyIdx + 1)
        state.mStartUndo = true;
    mLastModifyIdx = state.mOldCaret - 2;
}

void EditWidget::HandleDelete(KeyState& state)
{
    if (mString.empty())
        return;
    if (state.mHadSelection) {
        EraseSelection(state);
        return;
    }
    if (mCursorPos < static_cast<int>(mString.size()))
        mString.erase(mCursorPos, 1);
    // Delete leaves the caret where it is, so repeated deletes find their own position stored here
    // and share one undo step.
    if (mCursorPos != mLastModifyIdx)
        state.mStartUndo = true;
    mLastModifyIdx = mCursorPos;
}

// With Ctrl it skips separators and then the word before them: in "ab cd" the caret goes from 5 to
// 3, then to 0. Without Ctrl or Shift, a selection collapses to its left end.
void EditWidget::HandleLeft(KeyState& state)
{
    if (state.mControl) {
        while (mCursorPos > 0 && !IsWordCharacter(mString[mCursorPos - 1]))
            --mCursorPos;
        while (mCursorPos > 0 && IsWordCharacter(mString[mCursorPos - 1]))
            --mCursorPos;
    } else if (!state.mShift && mHilitePos != -1) {
        mCursorPos = state.mLo;
    } else {
        --mCursorPos;
    }
}

void EditWidget::HandleRight(KeyState& state)
{
    int length = static_cast<int>(mString.size());
    if (state.mControl) {
        // Both loops look one character ahead and stop one short of the next word; the step at the
        // end completes the move. In "ab cd" the caret goes from 0 to 1, then 2, then 3, the start
        // of "cd".
        while (mCursorPos < length - 1 && IsWordCharacter(mString[mCursorPos + 1]))
            ++mCursorPos;
        while (mCursorPos < length - 1 && !IsWordCharacter(mString[mCursorPos + 1]))
            ++mCursorPos;
    }
    if (state.mShift || mHilitePos == -1)
        ++mCursorPos;
    else
        mCursorPos = mCursorPos > mHilitePos ? mCursorPos : mHilitePos;
}

void EditWidget::HandleInsert(KeyState& state, char character)
{
    Font* font = EnsureFont();
    bool printable = character >= FirstPrintable && character <= LastPrintable;
    bool insert = printable && font != nullptr && font->GlyphWidth(character) > 0 &&
                  (mListener == nullptr || mListener->AcceptCharacter(mId, character));
    if (!insert) {
        // Keys without a handler arrive here with character 0 and insert nothing. Keeping the
        // selection matters because one key press can cause both a key event and a character
        // event.
        state.mClearSelection = false;
        return;
    }
    if (!state.mHadSelection) {
        mString.insert(mCursorPos, 1, character);
        // Typing at 3 stores 3 and moves the caret to 4, which equals 3 + 1 for the next
        // character. A run of typing therefore starts one undo step, and moving the caret
        // elsewhere starts another.
        if (mCursorPos != mLastModifyIdx + 1)
            state.mStartUndo = true;
        mLastModifyIdx = mCursorPos;
        mHilitePos = -1;
    } else {
        mString.replace(state.mLo, state.mHi - state.mLo, 1, character);
        mCursorPos = state.mLo;
        mHilitePos = -1;
        state.mStartUndo = true;
    }
    ++mCursorPos;
    KeepCaretInView(false);
}

// Clipboard and undo characters are tested first, then the virtual key, and what is left is
// treated as typed text. Shift and Ctrl alone return early, so pressing them changes neither the
// anchor nor the selection.
void EditWidget::HandleKey(int virtualKey, char character)
{
    if (virtualKey == KeyShift || virtualKey == KeyControl)
        return;
    KeyState state;
    state.mShift = IsKeyDown(KeyShift);
    state.mControl = IsKeyDown(KeyControl);
    state.mClearSelection = !state.mShift;
    // The anchor has to be set before a handler moves the caret, so that the movement selects from
    // the old position.
    if (state.mShift && mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = ClampIndex(mCursorPos);
    if (mHilitePos != -1)
        mHilitePos = ClampIndex(mHilitePos);
    state.mOldText = mString;
    state.mOldCaret = mCursorPos;
    state.mOldAnchor = mHilitePos;
    state.mHadSelection = HasSelection();
    // Without a selection both ends equal the caret. Anchor 2 with caret 5 gives 2 and 5, and so
    // does anchor 5 with caret 2.
    state.mLo = state.mHadSelection && mHilitePos < mCursorPos ? mHilitePos : mCursorPos;
    state.mHi = state.mHadSelection && mHilitePos > mCursorPos ? mHilitePos : mCursorPos;

    switch (character) {
    case CharCopy:
        HandleCopyOrCut(state, false);
        break;
    case CharCut:
        HandleCopyOrCut(state, true);
        break;
    case CharPaste:
        HandlePaste(state);
        break;
    case CharUndo:
        HandleUndo(state);
        break;
    default:
        switch (virtualKey) {
        case KeyBackspace:
            HandleBackspace(state);
            break;
        case KeyEnter:
            // FinishKey still uses this widget after the call, so the listener must not delete it
            // here.
            if (mListener != nullptr)
                mListener->EditTextEntered(mId, mString);
            break;
        case KeyEnd:
            mCursorPos = static_cast<int>(mString.size());
            break;
        case KeyHome:
            mCursorPos = 0;
            break;
        case KeyLeft:
            HandleLeft(state);
            break;
        case KeyRight:
            HandleRight(state);
            break;
        case KeyDelete:
            HandleDelete(state);
            break;
        default:
            HandleInsert(state, character);
            break;
        }
        break;
    }
    FinishKey(state);
}

// The order matters: the limits shorten the text, the clamps then bring caret and anchor back
// inside it, and only after that is it possible to scroll. The listener judges the final,
// shortened text.
void EditWidget::FinishKey(KeyState& state)
{
    // -1 means no limit: it must not cut the text.
    if (mMaxChars >= 0 && mMaxChars < static_cast<int>(mString.size()))
        mString.resize(mMaxChars);
    EnforceWidthLimits();
    mCursorPos = ClampIndex(mCursorPos);
    if (mHilitePos != -1)
        mHilitePos = ClampIndex(mHilitePos);
    // A caret that moved is shown at once and its blink period starts again, so it stays visible
    // while it travels.
    if (mCursorPos != state.mOldCaret) {
        mBlinkAcc = 0;
        mShowingCursor = true;
    }
    KeepCaretInView(true);
    if (state.mClearSelection || mHilitePos == mCursorPos)
        mHilitePos = -1;
    bool accepted = mListener == nullptr || mListener->AcceptText(mId, mString);
    if (!accepted) {
        mString = state.mOldText;
        mCursorPos = state.mOldCaret;
        mHilitePos = state.mOldAnchor;
        KeepCaretInView(true);
    } else if (state.mStartUndo) {
        // What is stored is the state before the key. Later keys of the same run leave it alone,
        // so one undo takes back the whole run.
        mUndoString = state.mOldText;
        mUndoCursor = state.mOldCaret;
        mUndoHilitePos = state.mOldAnchor;
    }
    RequestRedraw();
}

void EditWidget::AssignText(const std::string& text, bool showFromStart)
{
    mString = text;
    mCursorPos = static_cast<int>(mString.size());
    // Anchor 0 with the caret at the end selects the whole new text, so the next typed character
    // replaces it. For an empty text the two are equal and nothing is selected.
    mHilitePos = 0;
    if (showFromStart)
        mLeftPos = 0;
    else
        KeepCaretInView(true);
    RequestRedraw();
}

void EditWidget::RequestRedraw()
{
    if (ColorAt(ColorBkg).mAlpha == kOpaqueAlpha) {
        Widget::RequestRedraw();
        return;
    }
    // What shows through the background has to be repainted too.
    if (mParent != nullptr)
        mParent->DirtyChildAndBelow(this);
    else
        mDirty = true;
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    KeepCaretInView(false);
}

bool EditWidget::AcceptsFocus()
{
    return true;
}

void EditWidget::OnGotFocus()
{
    Widget::OnGotFocus();
    mShowingCursor = true;
    mBlinkAcc = 0;
    RequestRedraw();
}

void EditWidget::OnLostFocus()
{
    Widget::OnLostFocus();
    mShowingCursor = false;
    RequestRedraw();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mFocused)
        return;
    // With the default delay of 40, the caret changes on the 41st update after a reset.
    if (++mBlinkAcc > mBlinkDelay) {
        RequestRedraw();
        mBlinkAcc = 0;
        mShowingCursor = !mShowingCursor;
    }
}

// Passing key 0 keeps characters apart from virtual keys with the same number: '#' is 35, which is
// also KeyEnd.
void EditWidget::OnKeyChar(char character)
{
    HandleKey(0, character);
}

// Keys in the letter range are left to OnKeyChar, which delivers the actual character. AcceptKey
// can stop the other keys from reaching HandleKey, but the base class is told of the key either
// way.
void EditWidget::OnKeyDown(int virtualKey)
{
    bool typedLetter = virtualKey >= FirstLetterKey && virtualKey <= LastTypedLetterKey;
    if (!typedLetter && (mListener == nullptr || mListener->AcceptKey(mId, virtualKey)))
        HandleKey(virtualKey, 0);
    Widget::OnKeyDown(virtualKey);
}

void EditWidget::OnMouseEnter()
{
    ApplyCursorMode(CURSOR_TEXT);
}

void EditWidget::OnMouseLeave()
{
    ApplyCursorMode(CURSOR_POINTER);
}

// A single click places the caret and drops the selection. A further click selects the word around
// it, looking at the display text, so the letters behind a mask do not influence the result.
void EditWidget::OnMouseDown(int x, int y, int clickCode)
{
    Widget::OnMouseDown(x, y, clickCode);
    mHilitePos = -1;
    mCursorPos = CharIndexAtX(x, y);
    if (clickCode > 1) {
        std::string display = DisplayText();
        int length = static_cast<int>(display.size());
        if (mCursorPos < length) {
            mHilitePos = mCursorPos;
            while (mHilitePos > 0 && IsWordCharacter(display[mHilitePos - 1]))
                --mHilitePos;
            while (mCursorPos < length - 1 && IsWordCharacter(display[mCursorPos + 1]))
                ++mCursorPos;
            // The loop stops on the last character of the word and the caret belongs behind it. In
            // "ab cd", index 1 gives anchor 0 and caret 2, which selects "ab".
            if (mCursorPos < length)
                ++mCursorPos;
        }
    }
    RequestRedraw();
    KeepCaretInView(false);
}

// The first drag event turns the pressed position into the anchor; later ones move only the caret,
// so the selection can grow either way.
void EditWidget::OnMouseDrag(int x, int y)
{
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = CharIndexAtX(x, y);
    RequestRedraw();
    KeepCaretInView(false);
}

void EditWidget::OnMouseUp(int x, int y, int clickCode)
{
    Widget::OnMouseUp(x, y, clickCode);
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
}

// The result is relative to the first visible character and is negative for an index scrolled off
// to the left. Draw clamps it.
int EditWidget::CaretX(const std::string& display, int index)
{
    return TextWidthOf(mFont, display, 0, index) - TextWidthOf(mFont, display, 0, mLeftPos);
}

// Draws the visible text once in the normal colour, then again inside a clip that covers only the
// selection or the caret.
void EditWidget::Draw(Graphics* g)
{
    EnsureFont();
    g->SetColor(ColorAt(ColorBkg));
    g->FillRect(0, 0, mWidth, mHeight);

    if (mFont != nullptr) {
        std::string display = DisplayText();
        if (mLeftPos > static_cast<int>(display.size()))
            mLeftPos = static_cast<int>(display.size());
        std::string visible = display.substr(mLeftPos);
        int fontHeight = mFont->Height();
        int top = (mHeight - fontHeight) / 2;
        int baseline = top + mFont->Ascent();

        Graphics text(*g);
        text.IntersectClipRect(kTextInset, 0, mWidth - 2 * kTextInset, mHeight);
        text.SetFont(mFont);
        text.SetColor(ColorAt(ColorText));
        text.DrawString(visible, kTextInset, baseline);

        int caretX = CaretX(display, mCursorPos);
        // Without a selection, a caret at x = 30 spans 30 to 32 when shown and 32 to 32, so
        // nothing, when hidden. With a selection, the span runs from the caret to the anchor.
        int start = caretX + (mShowingCursor ? 0 : kCaretWidth);
        int end = HasSelection() ? CaretX(display, mHilitePos) : caretX + kCaretWidth;
        int maxX = mWidth - 2 * kTextInset;
        start = start < 0 ? 0 : (start > maxX ? maxX : start);
        end = end < 0 ? 0 : (end > maxX ? maxX : end);
        int lo = start < end ? start : end;
        int span = start < end ? end - start : start - end;

        Graphics mark(*g);
        mark.IntersectClipRect(lo + kTextInset, top, span, fontHeight);
        mark.SetFont(mFont);
        // Without focus the selected part is redrawn in the plain text colour, so it does not
        // stand out unless mDrawSelOverride is set.
        if (mFocused || mDrawSelOverride) {
            mark.SetColor(ColorAt(ColorHilite));
            mark.FillRect(lo + kTextInset, top, span, fontHeight);
            mark.SetColor(ColorAt(ColorHiliteText));
        } else {
            mark.SetColor(ColorAt(ColorText));
        }
        mark.DrawString(visible, kTextInset, baseline);
    }

    g->SetColor(ColorAt(ColorOutline));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

}  // namespace Vell
