/*
 * Photographs a window by finding its id by title and running import on it, taking the last id
 * when several windows match. PhotographWindow makes a single attempt, while WaitForWindowPicture
 * repeats lookup, photograph, decoding and test until one passes, the program ends or time runs
 * out. Each round writes to the same path, so a later photograph replaces the earlier one.
 */
#include "support/WindowPicture.h"

#include <memory>
#include <vector>

#include "support/HelperStep.h"
#include "support/Patience.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

std::string VisibleWindowId(const std::string& title)
{
    HelperStep look("VisibleWindowId(\"" + title + "\")");
    std::vector<unsigned long> windows;
    if (!FindVisibleWindows(title, look, &windows) || windows.empty())
        return std::string();
    return std::to_string(windows.back());
}

bool PhotographWindow(const std::string& title, const std::string& path)
{
    const std::string window = VisibleWindowId(title);
    // RunTool starts its first argument without searching PATH, so the programs are resolved to
    // full paths here.
    return !window.empty() && RunTool({XvfbServer::FindProgram("timeout"), ToolTimeLimit(),
                                       XvfbServer::FindProgram("import"), "-window", window, path});
}

bool WindowPictureAvailable()
{
    return WindowTypingAvailable() && !XvfbServer::FindProgram("import").empty();
}

bool WaitForWindowPicture(ChildProcess& program, const std::string& title, const std::string& path,
                          const std::function<bool(const Vell::ImageLib::Image&)>& test,
                          std::chrono::milliseconds timeout)
{
    HelperStep step("WaitForWindowPicture(\"" + title + "\", \"" + path + "\")");
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<unsigned long> windows;
        // A search that finds nothing succeeds with an empty list. One that fails returns false
        // and has already noted that in the step, so only the first case is noted here.
        if (FindVisibleWindows(title, step, &windows) && windows.empty())
            step.Saw("no visible window of that title");
        if (!windows.empty() &&
            step.Run({"import", "-window", std::to_string(windows.back()), path})) {
            std::unique_ptr<Vell::ImageLib::Image> picture(Vell::ImageLib::GetPNGImage(path));
            if (picture && test(*picture))
                return true;
            step.Saw(picture ? "the window, photographed, not yet showing what the test looks for"
                             : "a photograph that could not be read");
        }
        // The pause between photographs is also the watch for its end.
        const int status = program.WaitForExit(kPollPause);
        // The photograph is judged before this check, so a picture that passes counts even if the
        // program has ended meanwhile.
        if (status != -1)
            return step.GiveUp("the program ended (" + DescribeExit(status) +
                               ") before its window showed what the test looks for");
    }
    return step.GiveUp("its window did not show what the test looks for within " +
                       std::to_string(timeout.count() / 1000) + " s");
}
