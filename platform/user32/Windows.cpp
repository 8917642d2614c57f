// Window classes and windows: creation, destruction and window data.
#include <algorithm>
#include <map>
#include "platform/dialogs/Dialogs.h"
#include <mutex>
#include <string>
#include <strings.h>

#include "platform/kernel32/CodePage1252.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/InputState.h"
#include "platform/user32/MessageQueue.h"
#include "platform/user32/SdlWindow.h"
#include "platform/user32/Timers.h"
#include "platform/user32/WindowFrames.h"
#include "platform/user32/WindowRecord.h"
#include "platform/user32/WindowState.h"
#include "platform/user32/XErrorGuard.h"

namespace {

// Keeps the registered window classes and creates, destroys and describes the windows made from
// them. Creation copies the class into a new record, takes the frame off the size, enters the
// record in the window table, makes the SDL window and only then sends the creation messages,
// because procedures are reached through the handle. Destruction sends its messages while the
// handle still works and then removes everything tied to it. The remaining calls look a record up
// by handle and read or change its fields, passing dialog handles to the dialog module where that
// is needed.
constexpr DWORD kClassAlreadyExists = 1410;
constexpr DWORD kCannotFindClass = 1407;
constexpr DWORD kInvalidWindowHandle = 1400;
constexpr int kDefaultPosition = 64;

// The name keeps the spelling it was registered with, while the map's key is the lower-case form.
struct WindowClass {
    std::string name;
    WNDCLASSA definition;
};

// Guards the class map and gNextAtom; windows are guarded by the window table's own lock.
std::mutex gClassMutex;
std::map<std::string, WindowClass>& Classes()
{
    static auto* classes = new std::map<std::string, WindowClass>();
    return *classes;
}
ATOM gNextAtom = 0xC001;

// Folds ASCII letters only, so "Main" and "MAIN" are one class; bytes above ASCII must match
// exactly.
std::string ClassKey(const char* name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// Copies the definition out, so the caller can use it after the lock is released. Only names are
// looked up: an atom in place of a name finds nothing.
bool FindClass(const char* name, WNDCLASSA& definition)
{
    if (!name || IS_INTRESOURCE(name))
        return false;
    std::lock_guard<std::mutex> lock(gClassMutex);
    auto found = Classes().find(ClassKey(name));
    if (found == Classes().end())
        return false;
    definition = found->second.definition;
    return true;
}

int CountSdlWindows()
{
    int count = 0;
    for (const WindowPtr& window : VellAllWindows())
        count += window->sdl ? 1 : 0;
    return count;
}

// A window with an area gets an SDL window; the screen stays awake while
// any exists, as the programs expect of a running game.
void MakeSdlWindow(const WindowPtr& window)
{
    // A window without an area, or without a display, stays a plain record that still receives
    // messages.
    if (window->sdl || window->width <= 0 || window->height <= 0 || !VellEnsureSdlVideo())
        return;
    // Titles are kept in code page 1252, but SDL expects UTF-8.
    std::string title = VellCp1252ToUtf8(window->title);
    window->sdl =
        VellMakeSdlWindow(title.c_str(), window->x, window->y, window->width, window->height,
                          VellSdlFlagsFor(window->style, window->exStyle));
    if (!window->sdl)
        return;
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
}

void DropSdlWindow(WindowRecord& window)
{
    if (!window.sdl)
        return;
    // SDL leaves a window's renderer alive when the window goes, and the
    // renderer keeps rescaling the mouse events of whatever window is later
    // made at the same address: a window that follows a scaled full-screen
    // one would get its clicks shrunk to the wrong places.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window.sdl))
        SDL_DestroyRenderer(renderer);
    VellDestroySdlWindow(window.sdl);
    // Cleared before the count, so that a window still in the table is not counted as having an
    // SDL window.
    window.sdl = nullptr;
    if (CountSdlWindows() == 0)
        SDL_EnableScreenSaver();
}

// Fills a record with the sizes as the caller gave them; FitClientInFrame turns them into client
// sizes afterwards. The handle stays null until the record is added to the table.
WindowPtr NewWindowRecord(const WNDCLASSA& windowClass, const char* className,
                          const char* windowName, DWORD style, DWORD exStyle, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance)
{
    auto window = std::make_shared<WindowRecord>();
    window->className = className;
    window->proc = windowClass.lpfnWndProc;
    window->classStyle = windowClass.style;
    window->classCursor = windowClass.hCursor;
    window->style = style;
    window->exStyle = exStyle;
    window->title = windowName ? windowName : "";
    window->parent = parent;
    window->instance = instance;
    // The menu argument doubles as the child window's id, which GWLP_ID reads back.
    window->id = reinterpret_cast<LONG_PTR>(menu);
    window->x = x == CW_USEDEFAULT ? kDefaultPosition : x;
    // A default x makes y default too, whatever y says; a default y alone leaves x as given.
    window->y = (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? kDefaultPosition : y;
    // A default width makes both sizes 0, and such a window gets no SDL window.
    window->width = width == CW_USEDEFAULT ? 0 : width;
    window->height = width == CW_USEDEFAULT ? 0 : height;
    return window;
}

// The size given is the outer one; a window with an area on the screen
// gets the client area inside the frame the manager will put around it.
void FitClientInFrame(WindowRecord& window)
{
    // A window without an area keeps its numbers and an empty frame.
    if (window.width <= 0 || window.height <= 0)
        return;
    // Stored in the record because later sizing calls must take off the same frame: an outer 648 x
    // 512 with 4 at the sides and bottom and 28 at the top leaves 640 x 480.
    window.frame = VellExpectedFrame(window.style, window.exStyle);
    window.width = std::max(0, window.width - window.frame.left - window.frame.right);
    window.height = std::max(0, window.height - window.frame.top - window.frame.bottom);
}

// The procedure can refuse the window in two ways: by returning 0 to WM_NCCREATE, in which case
// WM_CREATE is not sent, or by returning -1 to WM_CREATE.
bool SendCreationMessages(const WindowPtr& window, CREATESTRUCTA& create)
{
    LPARAM param = reinterpret_cast<LPARAM>(&create);
    if (!VellCallWindowProc(window->handle, WM_NCCREATE, 0, param))
        return false;
    return VellCallWindowProc(window->handle, WM_CREATE, 0, param) != -1;
}

// Deactivation comes before the removal from the table, or the window would miss its WM_ACTIVATE
// and WM_KILLFOCUS. The SDL window goes last, when CountSdlWindows no longer sees this record. The
// caller's pointer must keep the record alive throughout.
void ForgetWindow(const WindowPtr& window)
{
    VellKillTimersOf(window->handle);
    VellQueueRemoveWindow(window->handle);
    VellForgetWindowInput(window->handle);
    if (GetActiveWindow() == window->handle)
        VellSetActiveWindow(nullptr, Delivery::Send);
    VellRemoveWindow(window->handle);
    DropSdlWindow(*window);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName || IS_INTRESOURCE(wndClass->lpszClassName) ||
        !wndClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(gClassMutex);
    std::string key = ClassKey(wndClass->lpszClassName);
    // Registering a name twice fails and leaves the first definition in force.
    if (Classes().count(key)) {
        SetLastError(kClassAlreadyExists);
        return 0;
    }
    WindowClass entry{wndClass->lpszClassName, *wndClass};
    // These strings belong to the caller and may not outlive the call, so the pointers are
    // dropped; the name lives on in the entry's own string.
    entry.definition.lpszClassName = nullptr;
    entry.definition.lpszMenuName = nullptr;
    Classes()[key] = entry;
    return gNextAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (!className || IS_INTRESOURCE(className))
        return FALSE;
    // A class stays registered while any window made from it exists.
    for (const WindowPtr& window : VellAllWindows()) {
        if (strcasecmp(window->className.c_str(), className) == 0)
            return FALSE;
    }
    std::lock_guard<std::mutex> lock(gClassMutex);
    return Classes().erase(ClassKey(className)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    WNDCLASSA windowClass{};
    if (!FindClass(className, windowClass)) {
        SetLastError(kCannotFindClass);
        return nullptr;
    }
    WindowPtr window = NewWindowRecord(windowClass, className, windowName, style, exStyle, x, y,
                                       width, height, parent, menu, instance);
    FitClientInFrame(*window);
    VellAddWindow(window);
    MakeSdlWindow(window);
    // The procedure sees the arguments as the caller passed them, with the outer size and any
    // CW_USEDEFAULT, not the fitted values in the record. The structure's order puts height before
    // width and y before x.
    CREATESTRUCTA create{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
    if (!SendCreationMessages(window, create)) {
        // The procedure may have destroyed the window itself while refusing it, so the handle is
        // checked again first.
        if (VellFindWindow(window->handle))
            DestroyWindow(window->handle);
        return nullptr;
    }
    // Shown only once creation has been accepted, so WM_CREATE comes before any activation
    // message.
    if (style & WS_VISIBLE)
        ShowWindow(window->handle, SW_SHOW);
    return window->handle;
}

// The local pointer holds the record through the whole call. Both messages go out before
// ForgetWindow, so the procedure can still use its handle and user data while cleaning up.
BOOL DestroyWindow(HWND hwnd)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return FALSE;
    }
    if (window->visible && window->sdl)
        SDL_HideWindow(window->sdl);
    window->visible = false;
    VellCallWindowProc(hwnd, WM_DESTROY, 0, 0);
    VellCallWindowProc(hwnd, WM_NCDESTROY, 0, 0);
    ForgetWindow(window);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return TRUE;
    return VellFindWindow(hwnd) ? TRUE : FALSE;
}

// A return of 0 may be a real value or a failure; only the failures set the last error.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        // Going through LONG keeps the sign: a style with WS_POPUP, the top bit, comes back
        // negative, as a 32-bit LONG would hold it.
        return LONG_PTR(LONG(window->style));
    case GWL_EXSTYLE:
        return LONG_PTR(LONG(window->exStyle));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    WindowPtr window = VellFindWindow(hwnd);
    if (!window) {
        SetLastError(kInvalidWindowHandle);
        return 0;
    }
    // Read before the switch overwrites the field, because the old value is the result.
    LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_USERDATA:
        window->userData = value;
        break;
    case GWLP_WNDPROC:
        // Takes effect with the next message, since the procedure is read from the record on each
        // call.
        window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_ID:
        window->id = value;
        break;
    case GWL_STYLE:
        // Changes the record only; the SDL window keeps the flags it was made with.
        window->style = DWORD(value);
        break;
    case GWL_EXSTYLE:
        window->exStyle = DWORD(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    return LONG(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return LONG(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogSetWindowText(hwnd, text);
    WindowPtr window = VellFindWindow(hwnd);
    if (!window)
        return FALSE;
    // A null text empties the title. The record keeps the program's own bytes, so GetWindowTextA
    // returns them unchanged; only SDL gets the converted form.
    window->title = text ? text : "";
    if (window->sdl)
        SDL_SetWindowTitle(window->sdl, VellCp1252ToUtf8(window->title).c_str());
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount)
{
    // Dialogs and their controls are windows of the dialog module.
    if (VellIsDialogWindow(hwnd))
        return VellDialogGetWindowText(hwnd, buffer, maxCount);
    WindowPtr window = VellFindWindow(hwnd);
    if (!window || !buffer || maxCount <= 0)
        return 0;
    // Leaves room for the terminator: "Editor" with a maxCount of 4 gives length 3 and "Edi". The
    // copy below writes no terminator itself.
    int length =
        int(window->title.size()) < maxCount - 1 ? int(window->title.size()) : maxCount - 1;
    window->title.copy(buffer, size_t(length));
    buffer[length] = '\0';
    return length;
}

// A null argument matches anything. Class names are compared without regard to case, titles
// exactly, and the first match in handle order wins, so the oldest window is found first.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    for (const WindowPtr& window : VellTopLevelWindows()) {
        bool classMatches = !className || strcasecmp(window->className.c_str(), className) == 0;
        bool nameMatches = !windowName || window->title == windowName;
        if (classMatches && nameMatches)
            return window->handle;
    }
    return nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    // Our programs carry no icon resources.
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

SDL_Window* VellSdlWindowOf(HWND hwnd)
{
    if (VellIsDialogWindow(hwnd))
        return VellDialogSdlWindow(hwnd);
    WindowPtr window = VellFindWindow(hwnd);
    return window ? window->sdl : nullptr;
}

// Gives null for an SDL window that no record in the table holds.
HWND VellWindowOfSdl(SDL_Window* sdlWindow)
{
    if (!sdlWindow)
        return nullptr;
    WindowPtr window = VellFindWindowBySdlId(SDL_GetWindowID(sdlWindow));
    return window ? window->handle : nullptr;
}

void VellReactivateOwner(HWND owner)
{
    // Without it the program would think it had lost the focus for good
    // where no window manager hands it back.
    SDL_Window* window = VellSdlWindowOf(owner);
    // An owner that is hidden or has no SDL window is left alone.
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) {
        SDL_RaiseWindow(window);
        // Raising leaves the focus to a window manager, so the focus is also set directly for
        // displays without one.
        SDL_SetWindowInputFocus(window);
    }
}
