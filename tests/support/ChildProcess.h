// A program the test runs as a child process: its standard output and error
// are collected, and the test waits for a text or for its end. A child still
// running when the object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Runs args[0] with the arguments and extra environment settings, in
    // `folder` (the test's own when empty).
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& folder = std::string());
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits until the output holds the text, from that offset on; false
    // after the timeout.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout,
                       std::size_t from = 0);
    // The exit code (128 + the signal for a child a signal ended), or -1
    // when the child did not end in time.
    int WaitForExit(std::chrono::milliseconds timeout);
    // Kills a child still running and collects the rest of its output.
    void Kill();
    // Sends the signal to a child still running; false when it has ended.
    bool Signal(int signal);

    bool Exited() const { return mExited; }
    // The child's process id, for finding the processes it starts.
    pid_t Pid() const { return mPid; }
    // Whether a signal ended the child, and which.
    bool EndedBySignal() const;
    int EndSignal() const;
    const std::string& Output() const { return mOutput; }
    // Takes in what the child has written by now, for Output().
    void CollectOutput() { ReadAvailable(0); }

private:
    void ReadAvailable(int waitMs);

    pid_t mPid = -1;
    int mOutputFd = -1;
    bool mExited = false;
    int mStatus = 0;
    std::string mOutput;
};
