// Our own declarations of the common file dialogs GetOpenFileNameA and
// GetSaveFileNameA. They run as an in-program modal chooser on the layer's
// dialog module: the current folder, a list of its folders and one of the
// files that match the filter, a name field, OK and Cancel. Under tests the
// dialog module's scripted responder answers them by caption ("Open" or
// "Save As" unless the caller gives a title).
#pragma once

#include <cstddef>

#include "platform/win32/WinTypes.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of description and pattern, ended by an empty text
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;     // in: proposed name; out: the full path
    DWORD nMaxFile;      // bytes of lpstrFile, terminator included
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;

// The structure without the fields later versions appended; both sizes are
// accepted.
#define OPENFILENAME_SIZE_VERSION_400A (offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR))

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

// CommDlgExtendedError codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002

// Control ids of the chooser, for scripted responses.
#define VELL_FILEDLG_FOLDER_TEXT 0x0440  // the current folder, shown
#define VELL_FILEDLG_FILTER_TEXT 0x0441  // the filter's description, shown
#define VELL_FILEDLG_FILES 0x0460        // list of matching files
#define VELL_FILEDLG_FOLDERS 0x0461      // list of folders; a double click enters one
#define VELL_FILEDLG_NAME 0x0480         // the name field

// 1 with the chosen file's full path in lpstrFile; 0 when cancelled or on an
// error (see CommDlgExtendedError; 0 after a cancel).
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
DWORD CommDlgExtendedError();
