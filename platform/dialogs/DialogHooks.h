// Hooks through which tests script the dialogs and read what they showed.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/Dialogs.h"

void VellQueueDialogResponse(const std::string& caption, const VellDialogResponse& response);
void VellClearDialogResponses();
std::vector<VellDialogRecord> VellTakeDialogRecords();

// True when dialogs are answered by the scripted responder.
bool VellDialogsScripted();
// Forces the scripted responder on (1) or off (0); -1 follows the
// environment again.
void VellForceScriptedDialogs(int mode);

// From now on, notes every real dialog whose window gains the keyboard.
void VellWatchDialogActivations();
// Waits until a real dialog with this caption has gained the keyboard since
// VellWatchDialogActivations; false after timeoutMs without it.
bool VellWaitForDialogActivation(const std::string& caption, int timeoutMs);
