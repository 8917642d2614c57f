// The scripted message-box responder. It answers MessageBoxA when there is no
// display or when VELL_SCRIPTED_MESSAGEBOX is set, so nothing ever blocks a
// test. Every box it answers is logged, so tests can read it; every box,
// answered here or shown, is written to stderr as "MessageBox [caption] text"
// for parent processes and people.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

struct VellMessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type;
    int answer;
};

// Queues the answer for the next box with this caption; without one the
// first button answers (IDOK, IDYES, IDABORT or IDRETRY).
void VellQueueMessageBoxAnswer(const char* caption, int answer);
std::vector<VellMessageBoxRecord> VellMessageBoxLog();
void VellClearMessageBoxLog();
// Forces the scripted responder on or off regardless of the environment;
// the reset goes back to deciding by environment and display.
void VellForceScriptedMessageBox(bool on);
void VellResetScriptedMessageBoxMode();
// True when VELL_SCRIPTED_MESSAGEBOX asks for scripted answers: set to
// anything but empty or "0".
bool VellScriptedMessageBoxRequested();
