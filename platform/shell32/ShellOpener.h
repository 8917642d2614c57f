// Platform-internal: what ShellExecuteA starts, the calls it records in
// place of starting anything while a test asks it to, and what the openers
// it started have told so far.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell32/Shell32.h"

// Written once, by the thread that reaps the opener; shared with it so that
// it outlives the table when the opener outlives the process's statics.
struct OpenerEnd {
    std::atomic<VellShellOpenerOutcome> outcome{VELL_SHELL_OPENER_RUNNING};
};

struct ShellOpener {
    std::mutex mutex;
    bool recording = false;
    std::vector<std::string> recordedFiles;
    // Empty: the desktop's opener.
    std::string program;
    // The last opener started for each file, by the file as the caller
    // named it.
    std::map<std::string, std::shared_ptr<OpenerEnd>> openerEnds;

    static ShellOpener& Get();
};
