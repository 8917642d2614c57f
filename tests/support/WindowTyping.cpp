#include "support/WindowTyping.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/Patience.h"
#include "support/TopLevelWindows.h"
#include "support/XvfbServer.h"

extern char** environ;

namespace {

const int kTypingAttempts = 4;
const int kBoxAnswers = 2;
// More than a 260-byte path: enough to empty any name field.
const int kClearingBackspaces = 300;

std::string ExactTitle(const std::string& title)
{
    return "^" + title + "$";
}

}  // namespace

bool WindowVisible(const std::string& title)
{
    return RunTool({XvfbServer::FindProgram("timeout"), ToolTimeLimit(),
                    XvfbServer::FindProgram("xdotool"), "search", "--onlyvisible", "--name",
                    ExactTitle(title)});
}

// Polls until no visible window has the title; false after the patience.
bool WaitForWindowToClose(const std::string& title)
{
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (!WindowVisible(title))
            return true;
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

namespace {

bool EmptyFocusedField()
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    return RunTool({timeout, ToolTimeLimit(), xdotool, "key", "End"}) &&
           RunTool({timeout, ToolTimeLimit(), xdotool, "key", "--delay", "2", "--repeat",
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
    const auto end = std::chrono::steady_clock::now() + kEventPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (RunTool({timeout, ToolTimeLimit(), xdotool, "search", "--sync", "--onlyvisible",
                     "--name", pattern, "windowfocus", "--sync", "%1", "mousemove", "--window",
                     "%1", "20", "10"}))
            return true;
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

bool ActivateWindow(const std::string& title)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    const std::string pattern = ExactTitle(title);
    return WaitUntil(
        [&] {
            return RunTool({timeout, ToolTimeLimit(), xdotool, "search", "--sync", "--onlyvisible",
                            "--name", pattern, "windowactivate", "--sync", "%1"});
        },
        kEventPatience);
}

bool CloseWithAltF4(const std::string& title, bool underWindowManager)
{
    const bool focused = underWindowManager ? ActivateWindow(title) : FocusWindow(title);
    return focused && RunTool({XvfbServer::FindProgram("timeout"), ToolTimeLimit(),
                               XvfbServer::FindProgram("xdotool"), "key", "alt+F4"});
}

bool TypeAndEnter(const std::string& text)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    return RunTool({timeout, ToolTimeLimit(), xdotool, "type", "--delay", "40", text}) &&
           RunTool({timeout, ToolTimeLimit(), xdotool, "key", "Return"});
}

namespace {

// What became of a name sent to a window.
enum class NameFate { Taken, Refused, Unseen };

// The window goes once it has taken the name; a message box of its title
// comes over it when it refused it. Neither within the patience: the keys
// did not reach it.
NameFate WaitForNameToBeTakenOrRefused(const std::string& title, TopLevelWindow* box)
{
    NameFate fate = NameFate::Unseen;
    WaitUntil(
        [&] {
            if (!WindowVisible(title))
                fate = NameFate::Taken;
            else if (FindMessageBoxWindow(title, box))
                fate = NameFate::Refused;
            return fate != NameFate::Unseen;
        },
        kEventPatience);
    return fate;
}

// Escape answers No, or OK where that is the only button: a name the test
// did not mean is never saved over a file. The window beneath drops input
// while the box is up. A second press only follows a whole patience without
// the box going, so it cannot fall through to the window beneath.
bool AnswerRefusal(const TopLevelWindow& box)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    auto gone = [&] {
        TopLevelWindow still;
        return !FindMessageBoxWindow(box.title, &still);
    };
    for (int press = 0; press < kBoxAnswers; ++press) {
        RunTool(
            {timeout, ToolTimeLimit(), xdotool, "windowfocus", "--sync", box.id, "key", "Escape"});
        if (WaitUntil(gone, kEventPatience))
            return true;
    }
    return false;
}

}  // namespace

bool TypeIntoWindow(const std::string& title, const std::string& text)
{
    for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
        if (attempt > 0 && !WindowVisible(title))
            return true;
        if (!FocusWindow(title))
            return false;
        if (attempt > 0 && !EmptyFocusedField())
            return false;
        if (!TypeAndEnter(text))
            continue;
        TopLevelWindow box;
        switch (WaitForNameToBeTakenOrRefused(title, &box)) {
        case NameFate::Taken:
            return true;
        case NameFate::Refused:
            if (!AnswerRefusal(box))
                return false;
            break;
        case NameFate::Unseen:
            break;
        }
    }
    return false;
}
