// The default handling of window messages, and painting.
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/WindowRecord.h"

namespace {

// Bit 29 of a key message's lParam says Alt was held; VellKeyMessageParam sets the same bit.
bool AltF4(WPARAM wParam, LPARAM lParam)
{
    constexpr LPARAM kAltContextFlag = LPARAM(1) << 29;
    return wParam == VK_F4 && (lParam & kAltContextFlag);
}

LRESULT DefaultSystemCommand(HWND hwnd, WPARAM command)
{
    // Windows uses the low four bits of the command itself, so 0xF062 must still match SC_CLOSE,
    // 0xF060.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // Sent to the window rather than destroying it here, so its own procedure can refuse to
        // close.
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;  // screen saver and monitor power: there is none to start
    }
    return 0;
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr window = VellFindWindow(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // Zero would tell the creator to give up the window.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        // A procedure that leaves WM_PAINT to the default has its pending paint cleared here, as
        // BeginPaint would do.
        if (window)
            window->needsPaint = false;
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_SETCURSOR:
        // Outside the client area, or without a class cursor, FALSE reports that no cursor was
        // set.
        if (window && window->classCursor && LOWORD(lParam) == HTCLIENT) {
            SetCursor(window->classCursor);
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYDOWN:
        if (AltF4(wParam, lParam))
            PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        return DefaultSystemCommand(hwnd, wParam);
    case WM_GETTEXT:
        return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_SETTEXT:
        return SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// The context handed out only marks the paint as done: drawing goes through
// the display, never through a window DC here.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    // The window handle doubles as a non-null token.
    paint->hdc = reinterpret_cast<HDC>(hwnd);
    paint->rcPaint = RECT{0, 0, window->width, window->height};
    window->needsPaint = false;
    return paint->hdc;
}

// There is nothing to release: BeginPaint has already cleared the pending paint.
BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
    return TRUE;
}
