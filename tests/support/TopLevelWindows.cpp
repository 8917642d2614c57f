#include "support/TopLevelWindows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The id and place of any line of the list, named or not: the id comes
// first, the size and both positions last.
bool ParseIdAndPlace(const std::string& line, TopLevelWindow* window)
{
    std::istringstream words(line);
    std::vector<std::string> tokens;
    std::string token;
    while (words >> token)
        tokens.push_back(token);
    if (tokens.size() < 3 || tokens[0].rfind("0x", 0) != 0)
        return false;
    window->id = tokens[0];
    int relativeX = 0, relativeY = 0;
    return std::sscanf(tokens[tokens.size() - 2].c_str(), "%dx%d%d%d", &window->width,
                       &window->height, &relativeX, &relativeY) == 4 &&
           std::sscanf(tokens.back().c_str(), "%d%d", &window->x, &window->y) == 2;
}

// How far in a line of the window list is indented when it names a window;
// npos when it does not.
size_t WindowLineIndent(const std::string& line)
{
    const size_t indent = line.find_first_not_of(' ');
    return indent != std::string::npos && line.compare(indent, 2, "0x") == 0 ? indent
                                                                             : std::string::npos;
}

// xwininfo's list of windows, run with these arguments; empty when it is
// missing or fails.
std::string ListWindows(const std::string& arguments)
{
    const std::string xwininfo = XvfbServer::FindProgram("xwininfo");
    if (xwininfo.empty())
        return std::string();
    ChildProcess list({xwininfo, "-root", arguments}, {});
    return list.WaitForExit(kEventPatience) == 0 ? list.Output() : std::string();
}

}  // namespace

std::vector<TopLevelWindow> TopLevelWindows()
{
    std::vector<TopLevelWindow> windows;
    std::istringstream lines(ListWindows("-children"));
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

bool FindOuterWindow(const std::string& title, TopLevelWindow* found, TopLevelWindow* inner,
                     WindowKind kind)
{
    // Each window is listed under its parent and indented further; the
    // first window listed is one of the root's own.
    std::istringstream lines(ListWindows("-tree"));
    std::string line;
    size_t topIndent = std::string::npos;
    std::string topLine;
    TopLevelWindow window;
    while (std::getline(lines, line)) {
        const size_t indent = WindowLineIndent(line);
        if (indent == std::string::npos)
            continue;
        if (topIndent == std::string::npos)
            topIndent = indent;
        if (indent == topIndent)
            topLine = line;
        if (ParseLine(line, &window) && window.title == title &&
            window.hasClass == (kind == WindowKind::Program)) {
            TopLevelWindow outer;
            if (!ParseIdAndPlace(topLine, &outer))
                return false;
            outer.title = title;
            outer.hasClass = window.hasClass;
            *found = outer;
            if (inner)
                *inner = window;
            return true;
        }
    }
    return false;
}

bool FindMessageBoxWindow(const std::string& title, TopLevelWindow* found)
{
    TopLevelWindow outer;
    return FindOuterWindow(title, &outer, found, WindowKind::MessageBox);
}

bool FindClientWindow(const std::string& title, TopLevelWindow* found)
{
    TopLevelWindow outer;
    return FindOuterWindow(title, &outer, found);
}

namespace {

// The window an xdotool query prints; 0 when it fails.
unsigned long AskXdotoolForWindow(const std::vector<std::string>& query)
{
    const std::string xdotool = XvfbServer::FindProgram("xdotool");
    const std::string timeout = XvfbServer::FindProgram("timeout");
    if (xdotool.empty() || timeout.empty())
        return 0;
    std::vector<std::string> arguments = {timeout, ToolTimeLimit(), xdotool};
    arguments.insert(arguments.end(), query.begin(), query.end());
    ChildProcess run(arguments, {});
    if (run.WaitForExit(2 * kEventPatience) != 0)
        return 0;
    return std::strtoul(run.Output().c_str(), nullptr, 10);
}

}  // namespace

unsigned long KeyboardFocusWindow()
{
    // -f: the focus itself, not the program's window above it.
    return AskXdotoolForWindow({"getwindowfocus", "-f"});
}

unsigned long ActiveWindow()
{
    return AskXdotoolForWindow({"getactivewindow"});
}
