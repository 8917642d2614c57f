// Plays the user of a dialog from responses queued by caption, and keeps a
// record of every dialog it answered.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/Dialogs.h"

class ScriptedDialogResponder {
public:
    static ScriptedDialogResponder& Instance();

    void Queue(const std::string& caption, const VellDialogResponse& response);
    void Clear();
    std::vector<VellDialogRecord> TakeRecords();

    // Runs an initialised dialog to its end.
    void Answer(DialogWindow& dialog);

    // Scripted when forced, when VELL_SCRIPTED_MESSAGEBOX is set, or when
    // there is no display to show a window on.
    bool Active();
    void Force(int mode) { forced_ = mode; }

private:
    ScriptedDialogResponder() = default;
    bool Next(const std::string& caption, VellDialogResponse& out);
    void Play(DialogWindow& dialog, const VellDialogAction& action);
    void Record(DialogWindow& dialog);
    void RunTimers(DialogWindow& dialog, int ms);

    std::mutex lock_;
    std::map<std::string, std::deque<VellDialogResponse>> responses_;
    std::vector<VellDialogRecord> records_;
    int forced_ = -1;
};
