/*
 * Plays queued answers into a dialog when no user can. Answer takes the next response for the
 * dialog's caption, runs its actions through the same control methods that user input reaches,
 * makes sure the dialog has ended and stores a record of it. lock_ guards the queues and the
 * records but is not held while actions play, so a dialog procedure may queue responses or open
 * another dialog meanwhile.
 */
#include "platform/dialogs/ScriptedDialogResponder.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/ListBoxControl.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/ScriptedMessageBox.h"
#include "platform/user32/SdlWindow.h"

namespace {

bool VideoAvailable()
{
    return VellEnsureSdlVideo();
}

const DWORD kTimerPollMs = 5;

}  // namespace

ScriptedDialogResponder& ScriptedDialogResponder::Instance()
{
    // Allocated once and never deleted, so it stays usable while other static objects are being
    // destroyed at exit.
    static ScriptedDialogResponder* instance = new ScriptedDialogResponder;
    return *instance;
}

bool ScriptedDialogResponder::Active()
{
    // A negative forced_ means no override. The cheap answers come first because the last test may
    // start SDL video, and the headless question is asked only once video is available.
    if (forced_ >= 0)
        return forced_ == 1;
    if (VellScriptedMessageBoxRequested())
        return true;
    return !VideoAvailable() || VellVideoIsHeadless();
}

void ScriptedDialogResponder::Queue(const std::string& caption, const VellDialogResponse& response)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Responses under one caption are used first in, first out, and the caption must match
    // exactly.
    responses_[caption].push_back(response);
}

void ScriptedDialogResponder::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    responses_.clear();
    records_.clear();
}

std::vector<VellDialogRecord> ScriptedDialogResponder::TakeRecords()
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<VellDialogRecord> out;
    // The swap hands over the records and leaves the list empty, so each record is returned once.
    out.swap(records_);
    return out;
}

bool ScriptedDialogResponder::Next(const std::string& caption, VellDialogResponse& out)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = responses_.find(caption);
    // A caption whose responses are used up keeps its empty queue in the map, so both cases mean
    // there is no answer.
    if (it == responses_.end() || it->second.empty())
        return false;
    out = it->second.front();
    it->second.pop_front();
    return true;
}

// A case that succeeds returns; one that breaks out reaches the message at the end. A failed
// action is only reported, and Answer goes on with the next.
void ScriptedDialogResponder::Play(DialogWindow& dialog, const VellDialogAction& action)
{
    const bool needsControl =
        action.kind != VellDialogAction::Close && action.kind != VellDialogAction::Wait;
    DialogControl* control = needsControl ? dialog.Find(action.id) : nullptr;
    switch (action.kind) {
    case VellDialogAction::SetText:
        // The class is checked first because static_cast does not verify the control's real type.
        if (control && control->ClassOrdinal() == VELL_DLG_CLASS_EDIT) {
            dialog.SetFocus(control);
            EditControl* edit = static_cast<EditControl*>(control);
            // Selecting everything makes the new text replace the old in one step, under the
            // field's own limit and filter rules.
            edit->SelectAll();
            edit->ReplaceSelection(action.text);
            return;
        }
        break;
    case VellDialogAction::SelectItem:
    case VellDialogAction::DoubleClickItem:
        if (control && control->ClassOrdinal() == VELL_DLG_CLASS_LISTBOX) {
            dialog.SetFocus(control);
            static_cast<ListBoxControl*>(control)->UserSelect(
                action.index, action.kind == VellDialogAction::DoubleClickItem);
            return;
        }
        break;
    case VellDialogAction::Press:
        if (control && control->ClassOrdinal() == VELL_DLG_CLASS_BUTTON) {
            static_cast<ButtonControl*>(control)->Click();
            return;
        }
        // A dialog without a control of this id can still be confirmed or cancelled through its
        // own default and cancel handling.
        if (!control && action.id == IDOK) {
            dialog.PressDefault();
            return;
        }
        if (!control && action.id == IDCANCEL) {
            dialog.PressCancel();
            return;
        }
        break;
    case VellDialogAction::Close:
        dialog.RequestClose();
        return;
    case VellDialogAction::Wait:
        // For a wait, index carries the milliseconds.
        RunTimers(dialog, action.index);
        return;
    }
    std::fprintf(stderr, "Dialog [%s]: no control %d for a scripted action\n",
                 dialog.Caption().c_str(), action.id);
}

void ScriptedDialogResponder::RunTimers(DialogWindow& dialog, int ms)
{
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. A wait of zero delivers no timers.
    while (!dialog.Ended() && int(GetTickCount() - start) < ms) {
        dialog.DeliverDueTimers();
        if (!dialog.Ended())
            Sleep(kTimerPollMs);
    }
}

void ScriptedDialogResponder::Answer(DialogWindow& dialog)
{
    VellDialogResponse response;
    if (Next(dialog.Caption(), response)) {
        for (const VellDialogAction& action : response.actions) {
            // An action may end the dialog, and those after it are then dropped.
            if (dialog.Ended())
                break;
            Play(dialog, action);
        }
    }
    // Nobody is there to answer: close it as the caption's button would, and
    // end it with Cancel when its procedure ignores that too.
    if (!dialog.Ended())
        dialog.RequestClose();
    if (!dialog.Ended())
        dialog.End(IDCANCEL);
    Record(dialog);
    std::fprintf(stderr, "Dialog [%s] -> %ld\n", dialog.Caption().c_str(),
                 static_cast<long>(dialog.Result()));
}

void ScriptedDialogResponder::Record(DialogWindow& dialog)
{
    VellDialogRecord record;
    record.caption = dialog.Caption();
    record.result = dialog.Result();
    for (const auto& control : dialog.Controls()) {
        VellDialogRecord::Item item;
        item.id = control->Id();
        item.classOrdinal = control->ClassOrdinal();
        item.text = control->Text();
        item.lines = control->Lines();
        record.items.push_back(item);
    }
    // The lock covers only the append; the controls were read before it was taken.
    std::lock_guard<std::mutex> hold(lock_);
    records_.push_back(record);
}
