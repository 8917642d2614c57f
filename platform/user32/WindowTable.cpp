// The table from window handles to the windows the layer keeps, and the
// calls that find, list, add and remove them.
#include <map>
#include <mutex>

#include "platform/user32/WindowRecord.h"

namespace {

// Handle values look like Win32's and stay clear of HWND_BROADCAST (0xffff).
constexpr uintptr_t kFirstWindowHandle = 0x20010;
// The counter only goes up, so a handle is not given out again after its window is gone: 0x20010,
// then 0x20014, and so on.
constexpr uintptr_t kWindowHandleStep = 4;

std::recursive_mutex gMutex;
uintptr_t gNextHandle = kFirstWindowHandle;

std::map<uintptr_t, WindowPtr>& Table()
{
    // Never freed, so the table still works for calls made while static objects are being
    // destroyed at exit.
    static auto* table = new std::map<uintptr_t, WindowPtr>();
    return *table;
}

}  // namespace

WindowPtr VellFindWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    auto found = Table().find(reinterpret_cast<uintptr_t>(hwnd));
    return found == Table().end() ? nullptr : found->second;
}

// Compares SDL's ids over all records and skips those without an SDL window.
WindowPtr VellFindWindowBySdlId(Uint32 sdlWindowId)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    for (auto& entry : Table()) {
        if (entry.second->sdl && SDL_GetWindowID(entry.second->sdl) == sdlWindowId)
            return entry.second;
    }
    return nullptr;
}

// Returns a snapshot, so callers can run window procedures that add or remove windows while they
// loop.
std::vector<WindowPtr> VellAllWindows()
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    std::vector<WindowPtr> windows;
    for (auto& entry : Table())
        windows.push_back(entry.second);
    return windows;
}

std::vector<WindowPtr> VellTopLevelWindows()
{
    std::vector<WindowPtr> windows;
    for (const WindowPtr& window : VellAllWindows()) {
        // A window with a parent but without WS_CHILD is merely owned, and counts as top-level.
        if (!window->parent || !(window->style & WS_CHILD))
            windows.push_back(window);
    }
    return windows;
}

// Writes the handle into the record; no message can reach the window before this.
HWND VellAddWindow(const WindowPtr& window)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    uintptr_t value = gNextHandle;
    gNextHandle += kWindowHandleStep;
    window->handle = reinterpret_cast<HWND>(value);
    Table()[value] = window;
    return window->handle;
}

void VellRemoveWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    Table().erase(reinterpret_cast<uintptr_t>(hwnd));
}

// The table's lock is already released when the procedure runs, and the local pointer keeps the
// record alive if the procedure destroys its own window.
LRESULT VellCallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !window->proc)
        return 0;
    return window->proc(hwnd, message, wParam, lParam);
}
