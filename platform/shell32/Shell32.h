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
// once the opener has started, without waiting for it; only an opener that
// cannot be started fails here.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT showCommand);

// Linux stand-in for the shell reporting late that no program could open
// the file: the desktop's opener (xdg-open) tells so only when it ends, which
// can be seconds after ShellExecuteA returned, while an opener that found a
// program may stay with it for as long as that program runs. What the last
// opener ShellExecuteA started for exactly this file has told so far:
enum VellShellOpenerOutcome {
    VELL_SHELL_OPENER_UNKNOWN,    // none was started for the file, or its end was lost
    VELL_SHELL_OPENER_RUNNING,    // nothing yet: it runs, still looking or with its program
    VELL_SHELL_OPENER_SUCCEEDED,  // it handed the file to a program and ended
    VELL_SHELL_OPENER_FAILED      // it ended without a program for the file
};
// Any thread.
VellShellOpenerOutcome VellShellOpenerOutcomeOf(LPCSTR file);
