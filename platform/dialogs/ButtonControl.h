// A push button; the default push button also answers Enter.
#pragma once

#include "platform/dialogs/DialogControl.h"

class ButtonControl : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Paint(DialogCanvas& canvas) override;
    void OnKeyDown(int virtualKey, bool shift, bool control) override;
    void OnMouseDown(int x, int y, int clicks) override;
    void OnMouseUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;

    bool IsDefault() const { return (Style() & 0xF) == BS_DEFPUSHBUTTON; }
    // A click: the dialog procedure gets BN_CLICKED.
    void Click();

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool Contains(int x, int y) const;
    static void OffsetLabel(RECT& label);

    bool tracking_ = false;
    bool pushed_ = false;
};
