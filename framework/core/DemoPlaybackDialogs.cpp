/*
 * Lets the user move a demo playback forward, either to a named marker or to a typed time. Each
 * dialog is described by a small item table, which is turned into an in-memory template, run
 * modally and freed again. The dialog procedures do not seek themselves: they store an update
 * number in the application's mFastForwardTarget. Both dialogs measure time back from the end of
 * the demo, not from its start. The last typed time is kept in the registry and offered again the
 * next time.
 */
#include "framework/core/DemoPlaybackDialogs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/core/TextUtils.h"
#include "framework/core/VellAppBase.h"
#include "platform/advapi32/Advapi32.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gdi32/Gdi32.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

namespace Vell {

const char* const kDemoJumpTimeValue = "DemoJumpTime";

namespace {

// Fixed room for a whole template; a dialog with more items or longer texts needs this raised.
const SIZE_T kTemplateBytes = 1024;
const DWORD kDialogStyle = 0x80C800C0;  // popup, caption, system menu, modal frame, set font
const WORD kFontPoints = 8;
const char* const kFontName = "Tahoma";
const short kDialogX = 10;
const short kDialogY = 10;
const WORD kOrdinalMarker = 0xFFFF;
const DWORD kClientEdge = 0x200;
const DWORD kMarkerListStyle = 0x50300001;
const DWORD kEditStyle = 0x50000000;
const DWORD kDefaultButtonStyle = 0x50000001;
const DWORD kButtonStyle = 0x50000000;
const int kListMargin = 10;
const int kMaxStoredTimeBytes = 1000;
const int kMaxTypedChars = 499;
const int kMillisecondsPerSecond = 1000;
const int kSecondsPerMinute = 60;
// Keeps s * 60 from overflowing however many parts are typed.
const int64_t kMaxJumpSeconds = INT64_C(1) << 40;
const char* const kSoftwareRoot = "SOFTWARE\\";

// One control of a dialog. Position and size are in dialog units, which Windows scales by the
// dialog font.
struct ItemSpec {
    WORD classOrdinal;
    WORD id;
    DWORD style;
    DWORD extendedStyle;
    short x, y, cx, cy;
    const char* text;
};

// Writes the text as UTF-16 and returns the place just after its terminator. The length of -1
// makes the count include that terminator, so "Ok" moves on by three words. A failed conversion,
// as for a text over 256 units, leaves an empty string.
WORD* PutText(WORD* out, const char* text)
{
    int count = MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out), 256);
    if (count <= 0) {
        *out = 0;
        count = 1;
    }
    return out + count;
}

// Writes the dialog template into a zero-filled global block; null when the
// block cannot be had. The caller frees the block.
HGLOBAL BuildTemplate(const char* caption, short cx, short cy, const ItemSpec* items, int count)
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, kTemplateBytes);
    if (block == nullptr)
        return nullptr;
    BYTE* base = static_cast<BYTE*>(GlobalLock(block));
    if (base == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    DLGTEMPLATE* dialog = reinterpret_cast<DLGTEMPLATE*>(base);
    dialog->style = kDialogStyle;
    dialog->dwExtendedStyle = 0;
    dialog->cdit = (WORD)count;
    dialog->x = kDialogX;
    dialog->y = kDialogY;
    dialog->cx = cx;
    dialog->cy = cy;
    WORD* out = reinterpret_cast<WORD*>(dialog + 1);
    *out++ = 0;  // no menu
    *out++ = 0;  // default class
    out = PutText(out, caption);
    *out++ = kFontPoints;
    out = PutText(out, kFontName);
    for (int i = 0; i < count; i++) {
        const ItemSpec& spec = items[i];
        // Items must start on a DWORD boundary, and the text before may end between two. The
        // skipped bytes are already zero from the allocation.
        DLGITEMTEMPLATE* item =
            reinterpret_cast<DLGITEMTEMPLATE*>(AlignToDword(reinterpret_cast<BYTE*>(out)));
        item->style = spec.style;
        item->dwExtendedStyle = spec.extendedStyle;
        item->x = spec.x;
        item->y = spec.y;
        item->cx = spec.cx;
        item->cy = spec.cy;
        item->id = spec.id;
        out = reinterpret_cast<WORD*>(item + 1);
        *out++ = kOrdinalMarker;
        *out++ = spec.classOrdinal;
        out = PutText(out, spec.text);
        *out++ = 0;  // no creation data
    }
    GlobalUnlock(block);
    return block;
}

// Takes over the block and frees it once the dialog has ended. Returns the value given to
// EndDialog, or -1 when there is no block or the dialog cannot be created.
int RunTemplate(HGLOBAL block, DLGPROC procedure)
{
    if (block == nullptr)
        return -1;
    LPCDLGTEMPLATEA dialogTemplate = static_cast<LPCDLGTEMPLATEA>(GlobalLock(block));
    HWND owner = gVellApp != nullptr ? gVellApp->mHWnd : nullptr;
    int result = (int)DialogBoxIndirectParamA(gHInstance, dialogTemplate, owner, procedure, 0);
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}

// The settings key of the program, or an empty path when the program has no
// registry key: then nothing is read or written (never "SOFTWARE" itself).
std::string SettingsKeyPath()
{
    if (gVellApp == nullptr)
        return std::string();
    std::string key = gVellApp->mRegKey;
    // Drops one trailing separator, so "Game\" gives "SOFTWARE\Game". A key of just "\" becomes
    // empty and counts as no key.
    if (!key.empty() && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    if (key.empty())
        return std::string();
    return kSoftwareRoot + key;
}

// Opens an existing key only and does not create one. Null means that nothing is read or stored;
// otherwise the caller closes the key.
HKEY OpenSettingsKey()
{
    std::string path = SettingsKeyPath();
    if (path.empty())
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0,
                      KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void ShowStoredJumpTime(HWND dialog)
{
    HKEY key = OpenSettingsKey();
    if (key == nullptr)
        return;
    // One byte longer than the size passed to the query, because a registry string may be stored
    // without its terminating zero.
    std::vector<char> text(kMaxStoredTimeBytes + 1, '\0');
    DWORD type = 0;
    DWORD size = kMaxStoredTimeBytes;
    if (RegQueryValueExA(key, kDemoJumpTimeValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        SetDlgItemTextA(dialog, kDemoDialogFieldId, text.data());
        // Selects the whole text, so that typing replaces the old time.
        SendDlgItemMessageA(dialog, kDemoDialogFieldId, EM_SETSEL, 0, -1);
    }
    RegCloseKey(key);
}

void StoreJumpTime(const std::string& text)
{
    HKEY key = OpenSettingsKey();
    if (key == nullptr)
        return;
    // The size of a REG_SZ value includes the terminating zero.
    RegSetValueExA(key, kDemoJumpTimeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   (DWORD)text.size() + 1);
    RegCloseKey(key);
}

// Fills the list with the markers still ahead of the playback position, each with the time left
// from it to the end of the demo. The list is first stretched over the client area, less a margin
// of 10 pixels on each side.
void AddMarkerLines(HWND dialog)
{
    VellAppBase* app = gVellApp;
    HWND list = GetDlgItem(dialog, kDemoDialogFieldId);
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    MoveWindow(list, kListMargin, kListMargin, client.right - client.left - 2 * kListMargin,
               client.bottom - client.top - 2 * kListMargin, FALSE);
    if (app == nullptr)
        return;
    HDC dc = GetDC(list);
    HGDIOBJ font = (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0);
    // Labels are measured in the list's own font, since a new device context starts with the
    // system font.
    HGDIOBJ previous = (dc != nullptr && font != nullptr) ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics;
    std::memset(&metrics, 0, sizeof(metrics));
    if (dc != nullptr)
        GetTextMetricsA(dc, &metrics);
    int extent = 0;
    for (const DemoMarker& marker : app->mDemoMarkers) {
        if (marker.mUpdate <= app->mUpdateCount)
            continue;
        // With 400000 updates in all, a marker at 27500 and a period of 10 ms, this is 372500 * 10
        // = 3725000 ms, shown as 01:02:05. The product is taken in 64 bits because long demos
        // could overflow an int.
        int64_t t = ((int64_t)app->mDemoTotalUpdates - marker.mUpdate) * app->mUpdatePeriod;
        std::string label =
            FormatString("%s (%02d:%02d:%02d)", marker.mName.c_str(), (int)(t / 3600000),
                         (int)(t / 60000 % 60), (int)(t / 1000 % 60));
        SIZE size = {0, 0};
        if (dc != nullptr)
            GetTextExtentPoint32A(dc, label.c_str(), (int)label.size(), &size);
        // A list box does not work out its own scroll width, so the widest label so far, plus one
        // average character, is passed on.
        extent = std::max(extent, (int)(size.cx + metrics.tmAveCharWidth));
        SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)extent, 0);
        LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)label.c_str());
        // The update number travels with the line, so a chosen line needs no lookup by index.
        // Errors from LB_ADDSTRING are negative and are skipped.
        if (index >= 0)
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)index, (LPARAM)marker.mUpdate);
    }
    if (dc != nullptr) {
        if (previous != nullptr)
            SelectObject(dc, previous);
        ReleaseDC(list, dc);
    }
}

void JumpToChosenMarker(HWND dialog)
{
    VellAppBase* app = gVellApp;
    LRESULT selected = SendDlgItemMessageA(dialog, kDemoDialogFieldId, LB_GETCURSEL, 0, 0);
    if (app == nullptr || selected == LB_ERR)
        return;
    int update =
        (int)SendDlgItemMessageA(dialog, kDemoDialogFieldId, LB_GETITEMDATA, (WPARAM)selected, 0);
    // Fast-forwarding only goes ahead, so a marker no longer in front is ignored and the dialog
    // stays open.
    if (update > app->mUpdateCount) {
        app->mFastForwardTarget = update;
        EndDialog(dialog, 0);
    }
}

// Stores the text just as typed, even if it does not parse, then turns it into an update number
// for the application.
void AcceptTypedTime(HWND dialog)
{
    char text[kMaxTypedChars + 1] = {};
    GetDlgItemTextA(dialog, kDemoDialogFieldId, text, kMaxTypedChars + 1);
    StoreJumpTime(text);
    VellAppBase* app = gVellApp;
    if (app != nullptr)
        app->mFastForwardTarget =
            DemoJumpTarget(app->mDemoTotalUpdates, app->mUpdatePeriod, ParseDemoJumpSeconds(text));
}

}  // namespace

// Rounds up to a multiple of four: an address ending in 1 moves to 4, and one already aligned
// stays put.
BYTE* AlignToDword(BYTE* position)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(position);
    return reinterpret_cast<BYTE*>((address + 3) & ~static_cast<uintptr_t>(3));
}

// Reads parts split by colons, each worth sixty of the next: "1:02:05" goes 1, 62, 3725. A plain
// "90" is 90 seconds. Empty parts are skipped, so "1::30" is 90, and a part that is not a number
// counts as zero.
int64_t ParseDemoJumpSeconds(const std::string& text)
{
    int64_t seconds = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            std::string part = text.substr(start, end - start);
            int64_t value = std::strtoll(part.c_str(), nullptr, 10);
            // Both the part and the running sum are limited, so neither the multiplication by 60
            // here nor the one by 1000 in DemoJumpTarget can leave 64 bits.
            value = std::max(-kMaxJumpSeconds, std::min(value, kMaxJumpSeconds));
            seconds = seconds * kSecondsPerMinute + value;
            seconds = std::max(-kMaxJumpSeconds, std::min(seconds, kMaxJumpSeconds));
        }
        start = end + 1;
    }
    return seconds;
}

// Turns a time before the end of the demo into an update number, aiming one second earlier than
// asked. With 10000 updates of 10 ms and 60 seconds typed, it is 10000 - 61 * 1000 / 10 = 3900. A
// period of zero or less gives the end of the demo, and the result is clamped to the range of int.
int DemoJumpTarget(int totalUpdates, int updatePeriod, int64_t seconds)
{
    if (updatePeriod <= 0)
        return totalUpdates;
    int64_t target = (int64_t)totalUpdates - (seconds + 1) * kMillisecondsPerSecond / updatePeriod;
    return (int)std::max<int64_t>(INT_MIN, std::min<int64_t>(target, INT_MAX));
}

int ShowMarkerListDialog()
{
    // The list's place here is provisional, as AddMarkerLines resizes it to the real client area.
    const ItemSpec items[] = {
        {VELL_DLG_CLASS_LISTBOX, (WORD)kDemoDialogFieldId, kMarkerListStyle, kClientEdge, 5, 5, 190,
         195, ""},
    };
    return RunTemplate(BuildTemplate("Marker List", 200, 200, items, 1), MarkerListDialogProc);
}

INT_PTR CALLBACK MarkerListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        AddMarkerLines(dialog);
        return TRUE;
    case WM_COMMAND:
        // The high word is the list's notification code; only a double click jumps.
        if (HIWORD(wParam) == LBN_DBLCLK)
            JumpToChosenMarker(dialog);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns IDOK or IDCANCEL for the buttons, 0 when closed from the caption and -1 when the dialog
// could not be shown.
int ShowJumpToTimeDialog()
{
    const ItemSpec items[] = {
        {VELL_DLG_CLASS_EDIT, (WORD)kDemoDialogFieldId, kEditStyle, kClientEdge, 5, 5, 190, 15, ""},
        {VELL_DLG_CLASS_BUTTON, IDOK, kDefaultButtonStyle, 0, 30, 25, 60, 15, "Ok"},
        {VELL_DLG_CLASS_BUTTON, IDCANCEL, kButtonStyle, 0, 100, 25, 60, 15, "Cancel"},
    };
    return RunTemplate(BuildTemplate("Jump To Time", 200, 50, items, 3), JumpToTimeDialogProc);
}

INT_PTR CALLBACK JumpToTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        ShowStoredJumpTime(dialog);
        return TRUE;
    case WM_COMMAND:
        // A nonzero high word is a notification, such as the edit field reporting a change.
        // Without this test, typing a character would reach EndDialog below and close the dialog.
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK)
            AcceptTypedTime(dialog);
        // Comes after AcceptTypedTime, which still has to read the edit field.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace Vell
