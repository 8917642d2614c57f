// The double-click rule of the system metrics and GetDoubleClickTime.
#include "platform/user32/DoubleClicks.h"

#include <cstdlib>
#include <mutex>

#include "platform/kernel32/Kernel32.h"

namespace {

struct FirstPress {
    bool known = false;
    HWND window = nullptr;
    UINT button = 0;
    int x = 0;
    int y = 0;
    DWORD time = 0;
};

std::mutex gMutex;
FirstPress gFirst;

// The rectangle is centred on the first press: half its size either way.
bool InsideRectangle(int dx, int dy)
{
    return std::abs(dx) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(dy) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

}  // namespace

bool VellPressCompletesDoubleClick(HWND window, UINT button, int x, int y)
{
    const DWORD time = GetTickCount();
    std::lock_guard<std::mutex> lock(gMutex);
    const bool completes = gFirst.known && gFirst.window == window && gFirst.button == button &&
                           DWORD(time - gFirst.time) <= GetDoubleClickTime() &&
                           InsideRectangle(x - gFirst.x, y - gFirst.y);
    if (completes) {
        gFirst.known = false;
        return true;
    }
    gFirst = FirstPress{true, window, button, x, y, time};
    return false;
}
