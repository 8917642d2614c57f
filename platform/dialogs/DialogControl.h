// A control of a dialog: the part every kind shares (text, font, focus,
// notifications to the dialog procedure) and the hooks each kind fills in.
#pragma once

#include "platform/dialogs/DialogCanvas.h"
#include "platform/dialogs/DialogNode.h"
#include "platform/dialogs/DialogTemplateReader.h"

class DialogControl : public DialogNode {
public:
    DialogControl(DialogWindow& dialog, const DialogItemDescription& item, const RECT& pixels);

    DialogWindow& Dialog() override { return dialog_; }
    int ClassOrdinal() const { return classOrdinal_; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetText(const std::string& text) override;

    virtual void Paint(DialogCanvas& canvas) = 0;
    virtual bool Focusable() const { return Enabled(); }
    virtual void OnFocus(bool gained) {}
    virtual void OnKeyDown(int virtualKey, bool shift, bool control) {}
    virtual void OnChar(char character) {}
    // Mouse positions are in the dialog's client pixels.
    virtual void OnMouseDown(int x, int y, int clicks) {}
    virtual void OnMouseUp(int x, int y) {}
    virtual void OnMouseMove(int x, int y) {}
    virtual void OnWheel(int notches) {}
    // The list lines a scripted record shows (list boxes only).
    virtual std::vector<std::string> Lines() const { return {}; }

    bool HasFocus() const;

protected:
    // Messages of one kind of control; false leaves them to the common ones.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        return false;
    }
    virtual void OnTextChanged() {}
    // WM_COMMAND to the dialog procedure with this control's id and `code`.
    void Notify(int code);
    void Invalidate() override;
    HFONT Font() const { return font_; }
    RECT Inner(int inset) const;

private:
    DialogWindow& dialog_;
    int classOrdinal_;
    HFONT font_;
};
