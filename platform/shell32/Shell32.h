// Our own declaration of shell32's ShellExecuteA.
#pragma once

#include "platform/win32/WinTypes.h"

// Results of 32 or less are failures, with these values.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// The verb "open" (or none) hands the file or web address to the desktop's
// opener as one argument, never through a shell. Returns a value above 32
// on success: the opener is still running after a short wait or has ended
// well; one that ends with a failure within it gives SE_ERR_NOASSOC.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT showCommand);
