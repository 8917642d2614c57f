// A step of the window helpers that waits for a window, a program or the X
// server and can give up. It keeps what it saw at its last look and what
// its last failed tool answered, and when it gives up it says so in the
// running test's output: which step it was, why, and what it saw, as a
// failure of that test (gtest records one from any thread).
#pragma once

#include <string>
#include <vector>

class HelperStep {
public:
    // The step as a failure names it, e.g. FocusWindow("Save As").
    explicit HelperStep(std::string name);

    // Runs a tool found on the PATH (its name, then its arguments) under the
    // tools' time limit; true when it exited 0. A failed run is kept for
    // the report.
    bool Run(const std::vector<std::string>& tool);
    // How the tool run last ended (ChildProcess::WaitForExit's status, or
    // `timeout`'s 124 when its limit ended it), and what it wrote, its
    // output and errors together.
    int ExitStatus() const { return mStatus; }
    const std::string& Output() const { return mOutput; }
    // What the step saw at its latest look.
    void Saw(const std::string& what) { mSaw = what; }

    // Reports the step as given up, for this reason, with what it saw and
    // its last failed tool; false, for the caller to return.
    bool GiveUp(const std::string& why) const;

private:
    std::string mName;
    std::string mSaw;
    int mStatus = -1;
    std::string mOutput;
    std::string mFailedTool;
};

// How a program ended, as ChildProcess::WaitForExit says it: "exit status
// 1", "ended by signal 9", or "still running".
std::string DescribeExit(int status);

// A window's id as X tools print it: 0x followed by hexadecimal digits.
std::string WindowIdText(unsigned long window);

// The text without the line ends and spaces it ends with.
std::string WithoutTrailingLineEnds(std::string text);
