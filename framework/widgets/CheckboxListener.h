// The interface through which a checkbox reports a change of its tick.
#pragma once

namespace Vell {

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void CheckboxChecked(int id, bool ticked) {}
};

}  // namespace Vell
