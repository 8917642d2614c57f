// Placeholder bodies for the user32 entry points not yet built on SDL.
#include "platform/user32/User32.h"

// The empty braces give the return type's zero value throughout this file. Here that is atom 0,
// which tells the caller that registration failed.
ATOM RegisterClassA(const WNDCLASSA* wndClass)
{
    return {};
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    return {};
}

// A null handle is how creation reports failure, so a caller that checks it stops here and param
// is never delivered to a window procedure.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return {};
}

BOOL DestroyWindow(HWND hwnd)
{
    return {};
}

// No handle counts as a window, which agrees with CreateWindowExA handing none out.
BOOL IsWindow(HWND hwnd)
{
    return {};
}

BOOL IsWindowVisible(HWND hwnd)
{
    return {};
}

BOOL IsIconic(HWND hwnd)
{
    return {};
}

BOOL ShowWindow(HWND hwnd, int showCommand)
{
    return {};
}

BOOL UpdateWindow(HWND hwnd)
{
    return {};
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    return {};
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return {};
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return {};
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return {};
}

// Returns FALSE and leaves the rectangle as the caller filled it, so no frame is added to the
// client size.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return {};
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    return {};
}

// The rectangle is not written; a caller that ignores the FALSE reads whatever it held before.
BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    return {};
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    return {};
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    return {};
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    return {};
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    return {};
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    return {};
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return {};
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    return {};
}

// Zero characters copied, and the buffer is left alone, without even a terminator.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount)
{
    return {};
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    return {};
}

HWND WindowFromPoint(POINT point)
{
    return {};
}

HWND SetFocus(HWND hwnd)
{
    return {};
}

HWND GetFocus()
{
    return {};
}

HWND GetActiveWindow()
{
    return {};
}

HWND GetForegroundWindow()
{
    return {};
}

BOOL SetForegroundWindow(HWND hwnd)
{
    return {};
}

BOOL BringWindowToTop(HWND hwnd)
{
    return {};
}

// A null device context, with the paint structure left unfilled.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    return {};
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    return {};
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return {};
}

// Zero is also the usual result for a message that has been handled.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return {};
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return {};
}

// FALSE means that no message waits, so a loop that peeks goes straight on to its idle work; msg
// is not filled.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return {};
}

// Zero reads as WM_QUIT, so a standard message loop ends on its first pass.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    return {};
}

BOOL TranslateMessage(const MSG* msg)
{
    return {};
}

LRESULT DispatchMessageA(const MSG* msg)
{
    return {};
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return {};
}

// No window procedure runs, and the zero cannot be told from a procedure's own answer of 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return {};
}

void PostQuitMessage(int exitCode)
{
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    return {};
}

BOOL WaitMessage()
{
    return {};
}

DWORD GetMessageTime()
{
    return {};
}

// Zero reports that no timer was made. Timers.cpp defines this function and KillTimer as well, so
// a program can link only one of the two files.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    return {};
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    return {};
}

HWND SetCapture(HWND hwnd)
{
    return {};
}

BOOL ReleaseCapture()
{
    return {};
}

HWND GetCapture()
{
    return {};
}

// The point keeps the caller's values, so only the result tells that there is no position.
BOOL GetCursorPos(LPPOINT point)
{
    return {};
}

BOOL SetCursorPos(int x, int y)
{
    return {};
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    return {};
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    return {};
}

// Zero has the top bit clear, so each key reads as up.
SHORT GetAsyncKeyState(int virtualKey)
{
    return {};
}

SHORT GetKeyState(int virtualKey)
{
    return {};
}

UINT GetDoubleClickTime()
{
    return {};
}

BOOL GetLastInputInfo(PLASTINPUTINFO info)
{
    return {};
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return {};
}

HCURSOR CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane, const void* xorPlane)
{
    return {};
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return {};
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return {};
}

HCURSOR GetCursor()
{
    return {};
}

int ShowCursor(BOOL show)
{
    return {};
}

BOOL OpenClipboard(HWND owner)
{
    return {};
}

BOOL CloseClipboard()
{
    return {};
}

BOOL EmptyClipboard()
{
    return {};
}

// A null result means the clipboard did not take the data, which therefore stays the caller's to
// free.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    return {};
}

HANDLE GetClipboardData(UINT format)
{
    return {};
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return {};
}

// Zero matches none of the ID answers, IDOK to IDNO, so a caller comparing with one of them takes
// its other branch.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return {};
}

BOOL MessageBeep(UINT type)
{
    return {};
}

// Answers 0 for the screen size too, where SystemParameters.cpp falls back to 1024 by 768. That
// file defines both system functions, so it cannot be linked together with this one.
int GetSystemMetrics(int index)
{
    return {};
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni)
{
    return {};
}

#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/SdlWindow.h"

void VellQueueMessageBoxAnswer(const char* caption, int answer)
{
}

// An empty log, whatever boxes were asked for.
std::vector<VellMessageBoxRecord> VellMessageBoxLog()
{
    return {};
}

void VellClearMessageBoxLog()
{
}

void VellForceScriptedMessageBox(bool on)
{
}

// With null for each window, VellHasSdlWindow answers false.
SDL_Window* VellSdlWindowOf(HWND hwnd)
{
    return nullptr;
}

HWND VellWindowOfSdl(SDL_Window* window)
{
    return nullptr;
}

void VellSetClientScaling(HWND hwnd, int logicalWidth, int logicalHeight)
{
}

// False sends callers down their path without a display: VellExpectedFrame, for one, returns an
// empty frame and stores nothing.
bool VellEnsureSdlVideo()
{
    return false;
}
