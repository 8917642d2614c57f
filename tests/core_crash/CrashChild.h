// Runs the crash test program in a folder of its own and collects its
// output, its end (exit code or signal) and the files it leaves.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct CrashChildResult {
    bool ended = false;      // false: still running at the timeout (killed)
    bool bySignal = false;
    int signal = 0;
    int exitCode = 0;
    std::string output;
};

class CrashChild {
public:
    CrashChild();
    ~CrashChild();

    // Runs the program with the switches and extra environment settings.
    CrashChildResult Run(const std::vector<std::string>& switches, const std::vector<std::string>& env,
                         std::chrono::milliseconds timeout);
    std::string Folder() const { return mFolder; }
    // The whole file from the child's folder; empty when missing.
    std::string ReadFile(const std::string& name) const;
    bool HasFile(const std::string& name) const;

private:
    std::string mFolder;
};
