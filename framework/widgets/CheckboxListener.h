#ifndef VELL_WIDGETS_CHECKBOXLISTENER_H
#define VELL_WIDGETS_CHECKBOXLISTENER_H

namespace Vell {

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;

    virtual void CheckboxChecked(int id, bool ticked) {}
};

} // namespace Vell

#endif
