// The interface through which a dialog reports its buttons.
#pragma once

namespace Vell {

class DialogListener {
public:
    virtual ~DialogListener() {}

    virtual void DialogButtonPressed(int dialogId, int buttonId) {}
    virtual void DialogButtonReleased(int dialogId, int buttonId) {}
};

}  // namespace Vell
