// A single-selection list box: lines with item data, selection by mouse and
// keys, LBN_SELCHANGE and LBN_DBLCLK with LBS_NOTIFY, a vertical scroll bar.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/DialogControl.h"

class ListBoxControl : public DialogControl {
public:
    using DialogControl::DialogControl;

    void Paint(DialogCanvas& canvas) override;
    void OnKeyDown(int virtualKey, bool shift, bool control) override;
    void OnMouseDown(int x, int y, int clicks) override;
    void OnWheel(int notches) override;
    std::vector<std::string> Lines() const override;

    int Count() const { return static_cast<int>(items_.size()); }
    int Selection() const { return selection_; }
    // Selects a line as a click does (notifying), or -1 for none.
    void UserSelect(int index, bool doubleClick);

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    struct Item {
        std::string text;
        LPARAM data = 0;
    };
    static const int kBorder = 2;
    static const int kScrollBarWidth = 14;

    int ItemHeight() const;
    int VisibleLines() const;
    bool ShowsScrollBar() const;
    void Select(int index);  // no notification
    void EnsureVisible(int index);
    void ClampTop();
    int Insert(int index, const std::string& text);
    int Find(int after, const std::string& text, bool exact) const;
    bool ValidIndex(WPARAM index) const;

    std::vector<Item> items_;
    int selection_ = -1;
    int top_ = 0;
    int horizontalExtent_ = 0;
};
