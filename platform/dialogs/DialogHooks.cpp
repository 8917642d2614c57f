// Linked only by tests: the programs never reach these.
#include "platform/dialogs/DialogHooks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/ScriptedDialogResponder.h"

namespace {

// Guards the caption set, which NoteActivation fills and a waiting test reads, possibly on
// different threads.
std::mutex gActivationLock;
std::condition_variable gActivationChanged;
// Captions are kept, so an activation that comes before the wait is not missed. They also outlast
// a wait: a second wait for the same caption returns at once until the set is cleared.
std::set<std::string> gActivatedCaptions;

void NoteActivation(const std::string& caption)
{
    {
        std::lock_guard<std::mutex> guard(gActivationLock);
        gActivatedCaptions.insert(caption);
    }
    // Notified after the lock is released, so a woken waiter need not block on it.
    gActivationChanged.notify_all();
}

}  // namespace

void VellQueueDialogResponse(const std::string& caption, const VellDialogResponse& response)
{
    ScriptedDialogResponder::Instance().Queue(caption, response);
}

void VellClearDialogResponses()
{
    ScriptedDialogResponder::Instance().Clear();
}

std::vector<VellDialogRecord> VellTakeDialogRecords()
{
    return ScriptedDialogResponder::Instance().TakeRecords();
}

bool VellDialogsScripted()
{
    return ScriptedDialogResponder::Instance().Active();
}

void VellForceScriptedDialogs(int mode)
{
    ScriptedDialogResponder::Instance().Force(mode);
}

void VellWatchDialogActivations()
{
    // Forgets earlier activations, so call this before the dialog in question can open.
    std::lock_guard<std::mutex> guard(gActivationLock);
    gActivatedCaptions.clear();
    gDialogActivationObserver = NoteActivation;
}

bool VellWaitForDialogActivation(const std::string& caption, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(gActivationLock);
    // The condition is tested before sleeping and after each wake-up; the result is false if the
    // caption is still absent at the timeout.
    return gActivationChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return gActivatedCaptions.count(caption) != 0; });
}
