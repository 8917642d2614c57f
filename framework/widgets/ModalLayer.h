// The manager's modal state saved when a modal widget is pushed.
#pragma once

namespace Vell {

class Widget;

struct ModalLayer {
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModal = nullptr;
    Widget* mPrevFocus = nullptr;
    int mPrevBelowModalAdd = 0;
    int mPrevBelowModalRemove = 0;
};

}  // namespace Vell
