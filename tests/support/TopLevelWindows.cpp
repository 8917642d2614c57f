#include "support/TopLevelWindows.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "support/ChildProcess.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"

namespace {

// One line of xwininfo's list of children:
//   0x600002 "FATAL ERROR": ()  275x100+742+488  +742+488
// the last pair is the position on the screen. False for other lines and
// windows without a name.
bool ParseLine(const std::string& line, TopLevelWindow* window)
{
    const size_t idStart = line.find("0x");
    const size_t titleStart = line.find('"');
    const size_t titleEnd = line.rfind("\":");
    if (idStart == std::string::npos || titleStart == std::string::npos ||
        titleEnd == std::string::npos || titleEnd <= titleStart)
        return false;
    window->id = line.substr(idStart, line.find(' ', idStart) - idStart);
    window->title = line.substr(titleStart + 1, titleEnd - titleStart - 1);
    const size_t classEnd = line.find(')', titleEnd);
    if (classEnd == std::string::npos)
        return false;
    window->hasClass = line.find('"', titleEnd + 1) < classEnd;
    const size_t sizeStart = line.find_first_of("0123456789", classEnd);
    if (sizeStart == std::string::npos)
        return false;
    int relativeX = 0, relativeY = 0;
    return std::sscanf(line.c_str() + sizeStart, "%dx%d%d%d %d%d", &window->width, &window->height,
                       &relativeX, &relativeY, &window->x, &window->y) == 6;
}

}  // namespace

std::vector<TopLevelWindow> TopLevelWindows()
{
    std::vector<TopLevelWindow> windows;
    const std::string xwininfo = XvfbServer::FindProgram("xwininfo");
    if (xwininfo.empty())
        return windows;
    ChildProcess list({xwininfo, "-root", "-children"}, {});
    if (list.WaitForExit(kEventPatience) != 0)
        return windows;
    std::istringstream lines(list.Output());
    std::string line;
    TopLevelWindow window;
    while (std::getline(lines, line)) {
        if (ParseLine(line, &window))
            windows.push_back(window);
    }
    return windows;
}

bool FindTopLevelWindow(const std::string& title, WindowKind kind, TopLevelWindow* found)
{
    for (const TopLevelWindow& window : TopLevelWindows()) {
        if (window.title == title && window.hasClass == (kind == WindowKind::Program)) {
            *found = window;
            return true;
        }
    }
    return false;
}
