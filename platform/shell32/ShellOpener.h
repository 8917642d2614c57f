// Platform-internal: what ShellExecuteA starts, or the calls it records in
// place of starting anything while a test asks it to.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct ShellOpener {
    std::mutex mutex;
    bool recording = false;
    std::vector<std::string> recordedFiles;
    // Empty: the desktop's opener.
    std::string program;

    static ShellOpener& Get();
};
