// A single-line edit field: typing, Backspace and Delete, caret movement,
// a selection (Shift with the arrows, EM_SETSEL), horizontal scrolling.
#pragma once

#include "platform/dialogs/DialogControl.h"

class EditControl : public DialogControl {
public:
    EditControl(DialogWindow& dialog, const DialogItemDescription& item, const RECT& pixels);

    void Paint(DialogCanvas& canvas) override;
    void OnFocus(bool gained) override;
    void OnKeyDown(int virtualKey, bool shift, bool control) override;
    void OnChar(char character) override;
    void OnMouseDown(int x, int y, int clicks) override;

    // Replaces the selection with `text` as typing does (limit, read-only
    // and digits-only rules apply); EN_CHANGE follows a change.
    void ReplaceSelection(const std::string& text);
    void SelectAll();
    int Caret() const { return caret_; }

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnTextChanged() override;

private:
    static const int kDefaultLimit = 32767;
    static const int kBorder = 2;

    void SetSelection(int anchor, int caret);
    void MoveCaret(int to, bool extend);
    bool HasSelection() const { return anchor_ != caret_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    std::string Shown() const;  // the text as drawn (stars for passwords)
    int OffsetOf(int index);    // pixels from the text start (font lock taken)
    int IndexAt(int x);
    void ScrollToCaret();
    void DeleteSelection();

    int anchor_ = 0;
    int caret_ = 0;
    int limit_ = kDefaultLimit;
    int scroll_ = 0;  // pixels scrolled to the left
    bool notifying_ = true;
};
