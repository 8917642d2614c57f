// The interface through which buttons report to whoever created them.
#pragma once

namespace Vell {

class ButtonListener {
public:
    virtual ~ButtonListener() {}

    virtual void ButtonPressed(int id, int clickCount) { ButtonPressed(id); }
    virtual void ButtonPressed(int id) {}
    virtual void ButtonReleased(int id) {}
    virtual void ButtonHeldTick(int id) {}
    virtual void ButtonHoverEnter(int id) {}
    virtual void ButtonHoverLeave(int id) {}
    virtual void ButtonHoverMove(int id, int x, int y) {}
};

}  // namespace Vell
