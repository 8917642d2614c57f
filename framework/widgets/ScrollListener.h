#ifndef VELL_WIDGETS_SCROLLLISTENER_H
#define VELL_WIDGETS_SCROLLLISTENER_H

namespace Vell {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    virtual void ScrollPositionChanged(int id, double value) {}
};

} // namespace Vell

#endif
