// The manager's modal state saved when a modal widget is pushed.
#pragma once

namespace Vell {

class Widget;

struct ModalLayer {
    // Tells this layer from every other pushed before or after; 0 stands
    // for no modal layer.
    int mSerial = 0;
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModal = nullptr;
    Widget* mPrevFocus = nullptr;
    int mPrevBelowModalAdd = 0;
    int mPrevBelowModalRemove = 0;
};

}  // namespace Vell
