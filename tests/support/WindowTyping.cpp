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

}  // namespace

bool RunTool(std::vector<std::string> arguments) {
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

bool WindowTypingAvailable() {
    return !XvfbServer::FindProgram("xdotool").empty() &&
           !XvfbServer::FindProgram("timeout").empty();
}

bool FocusWindow(const std::string& title) {
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    const std::string pattern = "^" + title + "$";
    for (int attempt = 0; attempt < kFocusAttempts; ++attempt) {
        if (attempt > 0)
            usleep(kRetryPauseUs);
        if (RunTool({timeout, "20", xdotool, "search", "--sync", "--onlyvisible", "--name", pattern,
                     "windowfocus", "--sync", "%1", "mousemove", "--window", "%1", "20", "10"}))
            return true;
    }
    return false;
}

bool TypeAndEnter(const std::string& text) {
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    return RunTool({timeout, "10", xdotool, "type", "--delay", "40", text}) &&
           RunTool({timeout, "10", xdotool, "key", "Return"});
}

bool TypeIntoWindow(const std::string& title, const std::string& text) {
    if (!FocusWindow(title))
        return false;
    usleep(200 * 1000);
    return TypeAndEnter(text);
}
