#include "support/WindowTyping.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/XvfbServer.h"

extern char** environ;

namespace {

const int kFocusAttempts = 5;
const useconds_t kRetryPauseUs = 300 * 1000;
const int kTypingAttempts = 4;
const useconds_t kFocusNoticePauseUs = 200 * 1000;
const int kCloseWaitSeconds = 30;
const int kClosePollsPerSecond = 10;
// More than a 260-byte path: enough to empty any name field.
const int kClearingBackspaces = 300;

std::string ExactTitle(const std::string& title)
{
    return "^" + title + "$";
}

}  // namespace

bool WindowVisible(const std::string& title)
{
    return RunTool({XvfbServer::FindProgram("timeout"), "20", XvfbServer::FindProgram("xdotool"),
                    "search", "--onlyvisible", "--name", ExactTitle(title)});
}

// Polls until no visible window has the title; false after the deadline.
bool WaitForWindowToClose(const std::string& title)
{
    for (int poll = 0; poll < kCloseWaitSeconds * kClosePollsPerSecond; ++poll) {
        if (!WindowVisible(title))
            return true;
        usleep(1000 * 1000 / kClosePollsPerSecond);
    }
    return false;
}

namespace {

bool EmptyFocusedField()
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    return RunTool({timeout, "20", xdotool, "key", "End"}) &&
           RunTool({timeout, "60", xdotool, "key", "--delay", "2", "--repeat",
                    std::to_string(kClearingBackspaces), "BackSpace"});
}

}  // namespace

bool RunTool(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WindowTypingAvailable()
{
    return !XvfbServer::FindProgram("xdotool").empty() &&
           !XvfbServer::FindProgram("timeout").empty();
}

bool FocusWindow(const std::string& title)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    const std::string pattern = ExactTitle(title);
    for (int attempt = 0; attempt < kFocusAttempts; ++attempt) {
        if (attempt > 0)
            usleep(kRetryPauseUs);
        if (RunTool({timeout, "20", xdotool, "search", "--sync", "--onlyvisible", "--name", pattern,
                     "windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "20", "10"}))
            return true;
    }
    return false;
}

bool TypeAndEnter(const std::string& text)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    return RunTool({timeout, "10", xdotool, "type", "--delay", "40", text}) &&
           RunTool({timeout, "10", xdotool, "key", "Return"});
}

bool TypeIntoWindow(const std::string& title, const std::string& text)
{
    for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
        if (attempt > 0 && !WindowVisible(title))
            return true;
        if (!FocusWindow(title))
            return false;
        usleep(kFocusNoticePauseUs);
        if (attempt > 0 && !EmptyFocusedField())
            return false;
        if (TypeAndEnter(text) && WaitForWindowToClose(title))
            return true;
    }
    return false;
}
