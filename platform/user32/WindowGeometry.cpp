// Showing, moving and sizing windows; activation and keyboard focus.
#include <algorithm>
#include <mutex>
#include "platform/dialogs/Dialogs.h"

#include "platform/kernel32/Kernel32.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/WindowFrames.h"
#include "platform/user32/WindowRecord.h"
#include "platform/user32/WindowState.h"

namespace {

// Applies show, move, size, activation and focus calls to a window's record and to the SDL window
// behind it, if there is one, and tells window procedures about the changes through messages.
// Records keep client coordinates, so outer sizes and positions are converted on the way in and
// out with the manager's frame. State is stored before the message about it goes out, because a
// procedure may call back into these functions and must find the new values. The active and focus
// handles are shared by all threads under a lock that is released before any message is delivered.
constexpr DWORD kInvalidWindowHandle = 1400;

// Guards gActive and gFocus only; the fields of window records are changed without it.
std::recursive_mutex gMutex;
// Null when none of our windows is active. Activation sets both handles to the same window, while
// SetFocus(nullptr) clears gFocus alone, so gFocus is either gActive or null.
HWND gActive = nullptr;
HWND gFocus = nullptr;

// Send runs the window procedure before returning, so the caller must have finished its own state
// change by then; Post only appends to the queue.
void Deliver(Delivery delivery, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (delivery == Delivery::Send)
        VellCallWindowProc(hwnd, message, wParam, lParam);
    else
        VellQueueAppend(hwnd, message, wParam, lParam);
}

// Walks a snapshot of the windows. A procedure may destroy a later window in it during a Send; the
// call then looks the handle up again, finds nothing and does nothing.
void DeliverToTopLevel(Delivery delivery, UINT message, WPARAM wParam)
{
    for (const WindowPtr& window : VellTopLevelWindows())
        Deliver(delivery, window->handle, message, wParam, 0);
}

// The record becomes visible even without an SDL window, and is marked for painting so that the
// next UpdateWindow sends WM_PAINT.
void ShowSdl(const WindowPtr& window)
{
    if (window->sdl)
        SDL_ShowWindow(window->sdl);
    window->visible = true;
    window->needsPaint = true;
}

// Records the activation at once instead of waiting for SDL to report it. A later call for the
// same window finds nothing changed and sends no second set of messages.
void Activate(const WindowPtr& window)
{
    if (window->sdl)
        SDL_RaiseWindow(window->sdl);
    VellSetActiveWindow(window->handle, Delivery::Send);
}

void Restore(const WindowPtr& window)
{
    // SDL_RestoreWindow also undoes a maximized window, so it is called only when the record says
    // the window is minimized.
    if (window->sdl && window->minimized)
        SDL_RestoreWindow(window->sdl);
    VellSetMinimized(window, false, Delivery::Send);
}

void Minimize(const WindowPtr& window)
{
    if (window->sdl)
        SDL_MinimizeWindow(window->sdl);
    VellSetMinimized(window, true, Delivery::Send);
}

// The width the program believes it has: a 640 wide frame shown scaled over 1920 pixels counts as
// 640. Without scaling logicalWidth is 0 and the real client width is used.
int ClientWidth(const WindowRecord& window)
{
    return window.logicalWidth > 0 ? window.logicalWidth : window.width;
}

int ClientHeight(const WindowRecord& window)
{
    return window.logicalHeight > 0 ? window.logicalHeight : window.height;
}

// The frame the window manager has put around the window: empty without a
// window manager, and until it has taken the window in.
FrameExtents FrameOf(const WindowRecord& window)
{
    FrameExtents frame;
    // SDL takes the borders in the order top, left, bottom, right. On failure a fresh empty frame
    // is returned, so callers simply calculate with zeros.
    if (!window.sdl || SDL_GetWindowBordersSize(window.sdl, &frame.top, &frame.left, &frame.bottom,
                                                &frame.right) != 0)
        return FrameExtents();
    return frame;
}

// The frame the window's outer sizes count: the one expected when it was
// made, or, when none was (a manager that came later, or did not answer),
// the one it got.
FrameExtents SizingFrameOf(WindowRecord& window)
{
    // A frame that is not empty is never replaced here, which keeps outer and client sizes
    // convertible both ways. While it is empty, each call asks the manager again.
    if (window.frame.IsEmpty()) {
        window.frame = FrameOf(window);
        VellLearnFrame(window.style, window.exStyle, window.frame);
    }
    return window.frame;
}

// x, y place the outer rectangle, frame included, as CreateWindowExA's do
// under a window manager; SDL and WM_MOVE take the client's origin.
void ApplyPosition(const WindowPtr& window, int x, int y)
{
    // Placement uses the frame really drawn now, not the one kept for sizes. With 4 at the left
    // and 28 at the top, an outer position of 100, 50 puts the client at 104, 78.
    const FrameExtents frame = FrameOf(*window);
    const int clientX = x + frame.left;
    const int clientY = y + frame.top;
    if (window->sdl)
        SDL_SetWindowPosition(window->sdl, clientX, clientY);
    VellNoteWindowMoved(window, clientX, clientY, Delivery::Send);
}

// width x height is the outer size, frame included.
void ApplySize(const WindowPtr& window, int outerWidth, int outerHeight)
{
    const FrameExtents frame = SizingFrameOf(*window);
    // With a frame of 4 left, 4 right, 28 top and 4 bottom, an outer 808 x 632 gives a client of
    // 800 x 600. An outer size smaller than the frame gives 0, never a negative size.
    const int width = std::max(0, outerWidth - frame.left - frame.right);
    const int height = std::max(0, outerHeight - frame.top - frame.bottom);
    // Setting the size the window already has sends no WM_SIZE.
    if (width == window->width && height == window->height)
        return;
    window->width = width;
    window->height = height;
    // An SDL window needs a positive size, so an empty one is kept in the record only; WM_SIZE
    // still goes out for it.
    if (window->sdl && width > 0 && height > 0)
        SDL_SetWindowSize(window->sdl, width, height);
    VellCallWindowProc(window->handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

}  // namespace

// The flag is both the state and the guard against repeats: asking for the state the window
// already has sends nothing. A restored window is also marked for painting.
void VellSetMinimized(const WindowPtr& window, bool minimized, Delivery delivery)
{
    if (window->minimized == minimized)
        return;
    window->minimized = minimized;
    if (!minimized)
        window->needsPaint = true;
    // The width goes in the low word and the height in the high word: 640 x 480 becomes
    // 0x01E00280. A minimized window reports 0.
    LPARAM size = minimized ? 0 : MAKELPARAM(ClientWidth(*window), ClientHeight(*window));
    Deliver(delivery, window->handle, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED, size);
}

// Swaps the active window under the lock, then delivers the messages from local copies, first to
// the window losing activation and then to the one gaining it. Passing the window that is already
// active does nothing.
void VellSetActiveWindow(HWND hwnd, Delivery delivery)
{
    HWND previous, previousFocus;
    {
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        if (gActive == hwnd)
            return;
        previous = gActive;
        previousFocus = gFocus;
        gActive = hwnd;
        // Focus follows activation, so a window activated after SetFocus(nullptr) has the keyboard
        // again.
        gFocus = hwnd;
    }
    // True only when exactly one side is null. Going from one of our windows to another stays
    // inside the application and sends no WM_ACTIVATEAPP; going from none to a window, or back,
    // does.
    bool applicationChanges = (previous == nullptr) != (hwnd == nullptr);
    if (previous) {
        Deliver(delivery, previous, WM_NCACTIVATE, FALSE, 0);
        Deliver(delivery, previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        if (applicationChanges)
            DeliverToTopLevel(delivery, WM_ACTIVATEAPP, FALSE);
        // Null when the program had dropped the focus with SetFocus(nullptr); no window has a
        // focus to lose then.
        if (previousFocus)
            Deliver(delivery, previousFocus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (hwnd) {
        if (applicationChanges)
            DeliverToTopLevel(delivery, WM_ACTIVATEAPP, TRUE);
        Deliver(delivery, hwnd, WM_NCACTIVATE, TRUE, 0);
        Deliver(delivery, hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        Deliver(delivery, hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previousFocus), 0);
    }
}

// x and y are the client's origin, not the frame's. The record is updated before WM_MOVE, and an
// unchanged position sends nothing.
void VellNoteWindowMoved(const WindowPtr& window, int x, int y, Delivery delivery)
{
    if (window->x == x && window->y == y)
        return;
    window->x = x;
    window->y = y;
    Deliver(delivery, window->handle, WM_MOVE, 0, MAKELPARAM(x, y));
}

// Returns whether the window was visible before the call, as Windows does, not whether the call
// worked; FALSE can mean either a hidden window or an unknown handle.
BOOL ShowWindow(HWND hwnd, int showCommand)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return FALSE;
    }
    // Must be read before the switch, since every case there writes the visible flag.
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (showCommand) {
    case SW_HIDE:
        if (window->sdl)
            SDL_HideWindow(window->sdl);
        window->visible = false;
        // Hiding the active window leaves none of ours active; no other window is chosen in its
        // place.
        if (GetActiveWindow() == hwnd)
            VellSetActiveWindow(nullptr, Delivery::Send);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
        // A minimized window still counts as visible, so it is shown before it is minimized.
        ShowSdl(window);
        Minimize(window);
        // Only SW_SHOWMINIMIZED activates the window. The other two make it give up activation if
        // it had it.
        if (showCommand == SW_SHOWMINIMIZED)
            Activate(window);
        else if (GetActiveWindow() == hwnd)
            VellSetActiveWindow(nullptr, Delivery::Send);
        break;
    case SW_SHOWNOACTIVATE:
        ShowSdl(window);
        Restore(window);
        break;
    // Unlike SW_SHOWNOACTIVATE, this leaves a minimized window minimized.
    case SW_SHOWNA:
        ShowSdl(window);
        break;
    case SW_SHOW:
        ShowSdl(window);
        Activate(window);
        break;
    default:  // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWMAXIMIZED, SW_SHOWDEFAULT
        ShowSdl(window);
        Restore(window);
        Activate(window);
        break;
    }
    return wasVisible;
}

// Calls the procedure directly with WM_PAINT, past the message queue. It does not clear
// needsPaint, which is up to ValidateRect; a hidden window keeps the mark and gets no message.
BOOL UpdateWindow(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    if (window->needsPaint && window->visible)
        VellCallWindowProc(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// The rectangle is ignored and the whole window marked. A null handle marks every top-level
// window. Nothing is painted here.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    if (!hwnd) {
        for (const WindowPtr& window : VellTopLevelWindows())
            window->needsPaint = true;
        return TRUE;
    }
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    window->needsPaint = true;
    return TRUE;
}

// Clears the mark for the whole window whatever the rectangle, so UpdateWindow sends nothing until
// the window is marked again.
BOOL ValidateRect(HWND hwnd, const RECT*)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    window->needsPaint = false;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogMoveWindow(hwnd, x, y, width, height, repaint);
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return FALSE;
    }
    // Any WM_SIZE therefore reaches the procedure before WM_MOVE, and each is sent only if its
    // value changed.
    ApplySize(window, width, height);
    ApplyPosition(window, x, y);
    if (repaint)
        window->needsPaint = true;
    return TRUE;
}

// Each SWP_NO flag skips one step; the rest run in the fixed order stacking, size, position,
// visibility, repaint mark.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return FALSE;
    }
    if (!(flags & SWP_NOZORDER) && window->sdl) {
        // Only the topmost pair has an effect; other values of insertAfter leave the stacking as
        // it is.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
            SDL_SetWindowAlwaysOnTop(window->sdl,
                                     insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
    }
    if (!(flags & SWP_NOSIZE))
        ApplySize(window, cx, cy);
    if (!(flags & SWP_NOMOVE))
        ApplyPosition(window, x, y);
    // SWP_NOACTIVATE selects the show command that leaves activation alone. If the show and hide
    // flags are both given, the window ends up hidden.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    if (!(flags & SWP_NOREDRAW))
        window->needsPaint = true;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Our windows have no menu bar.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // With a frame of 4 at the sides and bottom and 28 at the top, a client rectangle of 0, 0,
    // 640, 480 becomes -4, -28, 644, 484. That is 648 x 512 outside, which CreateWindowExA takes
    // back to 640 x 480 for the same styles.
    const FrameExtents frame = VellExpectedFrame(style, exStyle);
    *rect = RECT{rect->left - frame.left, rect->top - frame.top, rect->right + frame.right,
                 rect->bottom + frame.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogGetClientRect(hwnd, rect);
    WindowPtr window = VellFindWindow(hwnd);
    // The origin is always 0, 0, and a scaled window reports the program's own frame size rather
    // than its size on the display.
    if (!window || !rect)
        return FALSE;
    *rect = RECT{0, 0, ClientWidth(*window), ClientHeight(*window)};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogGetWindowRect(hwnd, rect);
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !rect)
        return FALSE;
    // The record's values serve a window without an SDL window; otherwise SDL's current ones
    // replace them.
    int x = window->x, y = window->y, width = window->width, height = window->height;
    if (window->sdl) {
        SDL_GetWindowPosition(window->sdl, &x, &y);
        SDL_GetWindowSize(window->sdl, &width, &height);
    }
    // The outer rectangle, frame included: its origin is the place that
    // CreateWindowExA and MoveWindow are given, where the frame is; its size
    // the one they take for this client.
    const FrameExtents placed = FrameOf(*window);
    // The two frames can differ when the manager draws another frame than expected. If both are 4,
    // 4, 28, 4 (left, right, top, bottom), a client of 800 x 600 at 104, 78 gives 100, 50, 908,
    // 682, the outer 808 x 632 that ApplySize turns back into 800 x 600.
    const FrameExtents sizing = SizingFrameOf(*window);
    const int left = x - placed.left;
    const int top = y - placed.top;
    *rect = RECT{left, top, left + sizing.left + width + sizing.right,
                 top + sizing.top + height + sizing.bottom};
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // Only minimized and normal are told apart, and the rectangle below is the window's current
    // outer one in both cases.
    placement->showCmd = window->minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    GetWindowRect(hwnd, &placement->rcNormalPosition);
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    return window && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    return window && window->minimized ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogSetFocus(hwnd);
    // Taken before anything changes, since both the return value and WM_SETFOCUS need the old
    // focus.
    HWND previous = GetFocus();
    if (hwnd && !VellFindWindow(hwnd))
        return nullptr;
    // Focus cannot rest on a window that is not active, so activation does the whole work here,
    // focus messages included.
    if (hwnd && hwnd != GetActiveWindow()) {
        VellSetActiveWindow(hwnd, Delivery::Send);
        return previous;
    }
    if (hwnd == previous)
        return previous;
    {
        // Reached only for the active window or for null. The lock ends before the messages, so a
        // procedure is not run while other threads wait for the focus state.
        std::lock_guard<std::recursive_mutex> lock(gMutex);
        gFocus = hwnd;
    }
    if (previous)
        VellCallWindowProc(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd)
        VellCallWindowProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    return gFocus;
}

HWND GetActiveWindow()
{
    std::lock_guard<std::recursive_mutex> lock(gMutex);
    return gActive;
}

// Null whenever none of our windows is active, even though another program's window may be in
// front.
HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    Activate(window);
    return TRUE;
}

// Raises the window without touching gActive or gFocus and sends no messages itself, unlike
// SetForegroundWindow.
BOOL BringWindowToTop(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    if (window->sdl)
        SDL_RaiseWindow(window->sdl);
    return TRUE;
}
