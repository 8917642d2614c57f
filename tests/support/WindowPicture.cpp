#include "support/WindowPicture.h"

#include <memory>
#include <vector>

#include "support/Patience.h"
#include "support/WindowTyping.h"
#include "support/XvfbServer.h"

std::string VisibleWindowId(const std::string& title)
{
    ChildProcess search(
        {XvfbServer::FindProgram("timeout"), ToolTimeLimit(), XvfbServer::FindProgram("xdotool"),
         "search", "--onlyvisible", "--name", "^" + title + "$"},
        {});
    // Beyond the tool's own limit: `timeout` ends it first.
    if (search.WaitForExit(2 * kEventPatience) != 0)
        return std::string();
    std::string ids = search.Output();
    while (!ids.empty() && ids.back() == '\n')
        ids.pop_back();
    return ids.substr(ids.rfind('\n') + 1);
}

bool PhotographWindow(const std::string& title, const std::string& path)
{
    const std::string window = VisibleWindowId(title);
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
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (PhotographWindow(title, path)) {
            std::unique_ptr<Vell::ImageLib::Image> picture(Vell::ImageLib::GetPNGImage(path));
            if (picture && test(*picture))
                return true;
        }
        // The pause between photographs is also the watch for its end.
        if (program.WaitForExit(kPollPause) != -1)
            return false;
    }
    return false;
}
