// One window message held in the application's input queue until the main
// loop hands it to the widget manager.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vell {

class QueuedMessage {
public:
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    QueuedMessage() = default;
    QueuedMessage(HWND window, UINT msg, WPARAM w, LPARAM l)
        : hwnd(window), message(msg), wParam(w), lParam(l)
    {
    }
};

}  // namespace Vell
