// The interface through which a scroll bar reports its new position.
#pragma once

namespace Vell {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void ScrollPositionChanged(int id, double value) {}
};

}  // namespace Vell
