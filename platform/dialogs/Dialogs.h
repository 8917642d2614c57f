// Modal dialogs from in-memory templates: DialogBoxIndirectParamA and the
// calls a dialog procedure makes on its dialog and controls. A dialog is a
// window of its own, drawn in software with the layer's GDI text; static
// text, edit fields, list boxes and push buttons are supported. Without a
// display, or when VELL_SCRIPTED_MESSAGEBOX is set, a scripted responder
// plays the user instead (see VellQueueDialogResponse below).
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

#include "platform/user32/User32.h"
#include "platform/win32/WinTypes.h"

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};

struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)

typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATEA;

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Window styles a template uses beyond the window module's own.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

// Dialog styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L

// Predefined control classes, as template ordinals.
#define VELL_DLG_CLASS_BUTTON 0x0080
#define VELL_DLG_CLASS_EDIT 0x0081
#define VELL_DLG_CLASS_STATIC 0x0082
#define VELL_DLG_CLASS_LISTBOX 0x0083

// Control styles.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_PASSWORD 0x0020L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_NUMBER 0x2000L
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L

// Messages beyond the window module's own.
#define WM_GETTEXTLENGTH 0x000E
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define BM_CLICK 0x00F5
#define DM_GETDEFID 0x0400
#define DM_SETDEFID 0x0401
#define DC_HASDEFID 0x534B

// Notifications carried in the high word of WM_COMMAND's word parameter.
#define BN_CLICKED 0
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Edit control messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

// List box messages and results.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Runs a modal dialog built from the template until its procedure calls
// EndDialog; returns EndDialog's value, or -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// Window calls on dialogs and their controls. The window module forwards
// SendMessageA, MoveWindow, GetClientRect and the like here for any window
// for which VellIsDialogWindow is true.
BOOL VellIsDialogWindow(HWND window);
LRESULT VellDialogSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL VellDialogMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL VellDialogGetClientRect(HWND window, LPRECT rect);
BOOL VellDialogGetWindowRect(HWND window, LPRECT rect);
BOOL VellDialogSetWindowText(HWND window, LPCSTR text);
int VellDialogGetWindowText(HWND window, LPSTR text, int capacity);
BOOL VellDialogEnableWindow(HWND window, BOOL enable);
// The window a dialog (or a control's dialog) is shown in; null when the
// dialog is answered by the script.
SDL_Window* VellDialogSdlWindow(HWND window);
HWND VellDialogSetFocus(HWND window);
HWND VellDialogGetParent(HWND window);

// The scripted responder. Responses are queued per dialog caption and used
// in order; each plays its actions as a user would (the dialog procedure gets
// the same notifications), and a dialog still open after its actions, or one
// with no response queued, is closed as by the window's close button.
struct VellDialogAction {
    enum Kind { SetText, SelectItem, DoubleClickItem, Press, Close, Wait };
    Kind kind;
    int id;
    std::string text;
    int index;
};

struct VellDialogResponse {
    std::vector<VellDialogAction> actions;

    // Replaces the text of edit field `id`, as if typed.
    VellDialogResponse& Type(int id, const std::string& text);
    // Selects line `index` of list box `id` (a click on it).
    VellDialogResponse& Select(int id, int index);
    // Double-clicks line `index` of list box `id`.
    VellDialogResponse& DoubleClick(int id, int index);
    // Presses button `id` (IDOK, IDCANCEL or any other id).
    VellDialogResponse& Press(int id);
    // Asks the dialog to close, as its caption's close button does.
    VellDialogResponse& Close();
    // Lets the dialog's timers run for up to `ms` milliseconds, or until the
    // dialog ends.
    VellDialogResponse& Wait(int ms);
};

// What one scripted dialog showed, for tests to inspect afterwards.
struct VellDialogRecord {
    std::string caption;
    INT_PTR result = 0;
    struct Item {
        int id;
        int classOrdinal;
        std::string text;
        std::vector<std::string> lines;  // list box lines
    };
    std::vector<Item> items;  // the controls as they were when the dialog ended
};
