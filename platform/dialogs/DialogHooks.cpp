// Linked only by tests: the programs never reach these.
#include "platform/dialogs/DialogHooks.h"

#include "platform/dialogs/ScriptedDialogResponder.h"

void VellQueueDialogResponse(const std::string& caption, const VellDialogResponse& response) {
    ScriptedDialogResponder::Instance().Queue(caption, response);
}

void VellClearDialogResponses() { ScriptedDialogResponder::Instance().Clear(); }

std::vector<VellDialogRecord> VellTakeDialogRecords() {
    return ScriptedDialogResponder::Instance().TakeRecords();
}

bool VellDialogsScripted() { return ScriptedDialogResponder::Instance().Active(); }

void VellForceScriptedDialogs(int mode) { ScriptedDialogResponder::Instance().Force(mode); }
