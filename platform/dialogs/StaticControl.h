// A static text control.
#pragma once

#include "platform/dialogs/DialogControl.h"

// Adds only drawing and the refusal of focus; construction is the base class's.
class StaticControl : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Paint(DialogCanvas& canvas) override;
    bool Focusable() const override { return false; }
};
