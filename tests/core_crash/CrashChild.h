// Runs the crash test program in a folder of its own and collects its
// output, its end (exit code or signal) and the files it leaves.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/TestFolder.h"

struct CrashChildResult {
    bool ended = false;  // false: still running at the timeout (killed)
    bool bySignal = false;
    int signal = 0;
    int exitCode = 0;
    std::string output;
};

class CrashChild {
public:
    // Runs the program with the switches and extra environment settings.
    CrashChildResult Run(const std::vector<std::string>& switches,
                         const std::vector<std::string>& env, std::chrono::milliseconds timeout);
    std::string Folder() const { return mFolder.Root(); }
    // The whole file from the child's folder; empty when missing.
    std::string ReadFile(const std::string& name) const { return mFolder.ReadText(name); }
    bool HasFile(const std::string& name) const { return mFolder.Has(name); }

private:
    TestFolder mFolder{"vell_crash"};
};
