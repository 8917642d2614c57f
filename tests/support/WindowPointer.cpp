/*
 * Turns a point of a window into a point of the screen and drives the pointer there with xdotool.
 * The overloads that take a window read its corner, add the offset and then share the path of the
 * screen overloads. Each public move or click opens one HelperStep and passes it down, so
 * whichever stage fails reports under the name of the call the test made.
 */
#include "support/WindowPointer.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "support/ChildProcess.h"
#include "support/HelperStep.h"
#include "support/Patience.h"
#include "support/XvfbServer.h"

namespace {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Runs xdotool with the words and reads the X and Y of its "--shell" output.
bool ReadPosition(const std::vector<std::string>& words, ScreenPoint* point)
{
    std::vector<std::string> args = {XvfbServer::FindProgram("xdotool")};
    args.insert(args.end(), words.begin(), words.end());
    ChildProcess tool(args, {});
    if (tool.WaitForExit(kEventPatience) != 0)
        return false;
    bool hasX = false, hasY = false;
    std::istringstream lines(tool.Output());
    std::string line;
    while (std::getline(lines, line)) {
        // The name must start the line: "X=412" gives 412, while lines such as "WIDTH=" or
        // "SCREEN=" are passed over.
        if (line.compare(0, 2, "X=") == 0) {
            point->x = std::atoi(line.c_str() + 2);
            hasX = true;
        } else if (line.compare(0, 2, "Y=") == 0) {
            point->y = std::atoi(line.c_str() + 2);
            hasY = true;
        }
    }
    // With only one of the two found the result is false, though the point may already hold that
    // one.
    return hasX && hasY;
}

// Where a window's area starts on the screen. xdotool counts the offset of
// a window inside a window manager's frame twice, so xwininfo is asked
// first.
bool ReadCorner(const std::string& window, ScreenPoint* corner)
{
    const std::string xwininfo = XvfbServer::FindProgram("xwininfo");
    if (!xwininfo.empty()) {
        ChildProcess tool({xwininfo, "-id", window}, {});
        bool hasX = false, hasY = false;
        // A failed or late xwininfo is read as empty text, so neither coordinate is found and
        // xdotool is asked below.
        std::istringstream lines(tool.WaitForExit(kEventPatience) == 0 ? tool.Output() : "");
        std::string line;
        while (std::getline(lines, line)) {
            const size_t colon = line.find(':');
            if (line.find("Absolute upper-left X:") != std::string::npos) {
                // The number follows the label's colon after some spaces, which atoi skips:
                // "Absolute upper-left X:  742" gives 742.
                corner->x = std::atoi(line.c_str() + colon + 1);
                hasX = true;
            } else if (line.find("Absolute upper-left Y:") != std::string::npos) {
                corner->y = std::atoi(line.c_str() + colon + 1);
                hasY = true;
            }
        }
        if (hasX && hasY)
            return true;
    }
    return ReadPosition({"getwindowgeometry", "--shell", window}, corner);
}

std::string PointText(int x, int y)
{
    return std::to_string(x) + ", " + std::to_string(y);
}

// Clicks wherever the pointer stands, so callers must have moved it first.
bool ClickLeftButton(HelperStep& step)
{
    return step.Run({"xdotool", "click", "1"}) || step.GiveUp("xdotool did not click");
}

bool MovePointer(HelperStep& step, int screenX, int screenY)
{
    int x = 0, y = 0;
    // A position that cannot be read is no failure here: the move is then simply sent. Only an
    // exact match on both axes skips it.
    if (ReadPointerPosition(&x, &y) && x == screenX && y == screenY)
        return true;
    return step.Run({"xdotool", "mousemove", "--sync", std::to_string(screenX),
                     std::to_string(screenY)}) ||
           step.GiveUp("xdotool did not move the pointer to " + PointText(screenX, screenY) +
                       " of the screen");
}

bool MovePointerOnto(HelperStep& step, const std::string& window, int x, int y)
{
    ScreenPoint origin;
    // VisibleWindowId returns an empty id when it finds no window, and callers may pass that
    // straight on. Catching it first gives a clearer reason than a failed corner lookup would.
    if (window.empty())
        return step.GiveUp("no window was given (none of the title looked for was visible?)");
    if (!ReadCorner(window, &origin))
        return step.GiveUp("xwininfo and xdotool did not say where the window " + window + " is");
    // With the corner at 742, 488, the point 20, 10 of the window is 762, 498 on the screen.
    return MovePointer(step, origin.x + x, origin.y + y);
}

}  // namespace

bool ReadPointerPosition(int* screenX, int* screenY)
{
    // Read into a local first, so the caller's values stay untouched on failure.
    ScreenPoint pointer;
    if (!ReadPosition({"getmouselocation", "--shell"}, &pointer))
        return false;
    *screenX = pointer.x;
    *screenY = pointer.y;
    return true;
}

bool MovePointerTo(int screenX, int screenY)
{
    HelperStep step("MovePointerTo(" + PointText(screenX, screenY) + ")");
    return MovePointer(step, screenX, screenY);
}

bool MovePointerTo(const std::string& window, int x, int y)
{
    HelperStep step("MovePointerTo(\"" + window + "\", " + PointText(x, y) + ")");
    return MovePointerOnto(step, window, x, y);
}

bool ClickAt(int screenX, int screenY)
{
    HelperStep step("ClickAt(" + PointText(screenX, screenY) + ")");
    // The click is sent only after the move succeeded; otherwise it would land on whatever lies
    // under the pointer.
    return MovePointer(step, screenX, screenY) && ClickLeftButton(step);
}

bool ClickAt(const std::string& window, int x, int y)
{
    HelperStep step("ClickAt(\"" + window + "\", " + PointText(x, y) + ")");
    // The corner is read anew for each call, so a window that has moved since the last click is
    // still hit at the same point.
    return MovePointerOnto(step, window, x, y) && ClickLeftButton(step);
}
