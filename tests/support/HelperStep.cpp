/*
 * Runs external tools under `timeout` and turns their failures into text a test report can show.
 * Run leaves the latest status and output in the object and, after a failure, a one-line account
 * as well. GiveUp later adds that account to the step's name, its reason and what it last saw.
 */
#include "support/HelperStep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"

namespace {

// The status `timeout` ends with when it has ended its command.
const int kTimedOut = 124;
// 137 is 128 + 9, so DescribeExit reads it as signal 9.
const int kSignalled = 128;

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

HelperStep::HelperStep(std::string name) : mName(std::move(name)) {}

bool HelperStep::Run(const std::vector<std::string>& tool)
{
    // `timeout` takes its limit first, then the command, as in `timeout 60 <path of tool>
    // <arguments>`. `tool` must hold at least the name, since front() needs an element.
    std::vector<std::string> arguments = {XvfbServer::FindProgram("timeout"), ToolTimeLimit(),
                                          XvfbServer::FindProgram(tool.front().c_str())};
    arguments.insert(arguments.end(), tool.begin() + 1, tool.end());
    ChildProcess run(arguments, {});
    // Beyond the tool's own limit: `timeout` ends it first.
    const int status = run.WaitForExit(2 * kEventPatience);
    mStatus = status;
    mOutput = run.Output();
    // A success leaves mFailedTool alone, so a later report can still name an earlier failure.
    if (status != 0) {
        const std::string said = WithoutTrailingLineEnds(mOutput);
        const std::string ended = status == kTimedOut
                                      ? "ended by its time limit of " + ToolTimeLimit() + " s"
                                      : DescribeExit(status);
        mFailedTool = Joined(tool) + ": " + ended + (said.empty() ? "" : ": " + said);
    }
    return status == 0;
}

bool HelperStep::GiveUp(const std::string& why) const
{
    std::string report = mName + " gave up: " + why;
    if (!mSaw.empty())
        report += "\n  last seen: " + mSaw;
    if (!mFailedTool.empty())
        report += "\n  last failed tool: " + mFailedTool;
    // ADD_FAILURE does not end the test, so the caller has to stop the step on the false it gets.
    ADD_FAILURE() << report;
    return false;
}

std::string DescribeExit(int status)
{
    if (status == -1)
        return "still running";
    if (status > kSignalled)
        return "ended by signal " + std::to_string(status - kSignalled);
    return "exit status " + std::to_string(status);
}

std::string WindowIdText(unsigned long window)
{
    // A 64-bit id needs at most 2 + 16 characters and the terminator, 19 of these 32.
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

std::string WithoutTrailingLineEnds(std::string text)
{
    // Both may alternate at the end: "done \n" becomes "done". Text of nothing else ends up empty.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}
