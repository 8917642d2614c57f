#ifndef VELL_WIDGETS_MODALLAYER_H
#define VELL_WIDGETS_MODALLAYER_H

namespace Vell {

class Widget;

// The manager's modal state saved when a modal widget is pushed.
struct ModalLayer {
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModal = nullptr;
    Widget* mPrevFocus = nullptr;
    int mPrevBelowModalAdd = 0;
    int mPrevBelowModalRemove = 0;
};

} // namespace Vell

#endif
