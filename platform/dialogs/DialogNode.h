// What a dialog's or a control's window handle names. Handles are checked
// against the set of live nodes, so a stale handle is refused, not followed.
#pragma once

#include <string>

#include "platform/dialogs/Dialogs.h"

class DialogWindow;

class DialogNode {
public:
    virtual ~DialogNode();
    DialogNode(const DialogNode&) = delete;
    DialogNode& operator=(const DialogNode&) = delete;

    HWND Handle() const { return reinterpret_cast<HWND>(const_cast<DialogNode*>(this)); }
    // The live node behind a handle, or null.
    static DialogNode* FromHandle(HWND handle);

    // The dialog this node belongs to (a dialog returns itself).
    virtual DialogWindow& Dialog() = 0;
    virtual LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Move(const RECT& rect);
    virtual void SetText(const std::string& text);

    const RECT& Rect() const { return rect_; }  // in the dialog's client pixels
    const std::string& Text() const { return text_; }
    int Id() const { return id_; }
    DWORD Style() const { return style_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

protected:
    DialogNode(int id, DWORD style, const RECT& rect, const std::string& text);
    // Copies the text into a caller's buffer as WM_GETTEXT does.
    LRESULT CopyTextOut(WPARAM capacity, LPARAM buffer) const;
    virtual void Invalidate() = 0;

    int id_;
    DWORD style_;
    RECT rect_;
    std::string text_;
    bool enabled_;
};
