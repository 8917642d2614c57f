#include "support/WindowTyping.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "support/ChildProcess.h"
#include "support/HelperStep.h"
#include "support/Patience.h"
#include "support/TopLevelWindows.h"
#include "support/XvfbServer.h"

extern char** environ;

namespace {

const int kTypingAttempts = 4;
const int kBoxAnswers = 2;
// More than a 260-byte path: enough to empty any name field.
const int kClearingBackspaces = 300;
// Where the pointer rests on a window that was given the keyboard, from its
// top-left corner.
const char kRestX[] = "20";
const char kRestY[] = "10";
// xdotool's search says 1, and nothing else, when it finds no window.
const int kFoundNone = 1;

std::string ExactTitle(const std::string& title)
{
    return "^" + title + "$";
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Seconds(std::chrono::milliseconds patience)
{
    return std::to_string(patience.count() / 1000) + " s";
}

std::string Listed(const std::vector<unsigned long>& windows)
{
    std::string text;
    for (unsigned long window : windows)
        text += (text.empty() ? "" : ", ") + WindowIdText(window);
    return text;
}

bool Holds(const std::vector<unsigned long>& windows, unsigned long window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// One look at the visible windows of the title: the one that `holder`
// names (the one with the keyboard, or the manager's active one) when it is
// one of them; else 0, having asked for it for the first of them with the
// xdotool command `ask`. Each look starts afresh: a program may make its
// window anew, and a window manager taking a window in may move the focus.
unsigned long LookAndAsk(HelperStep& step, const std::string& title, const std::string& ask,
                         const std::string& what, const std::function<unsigned long()>& holder)
{
    std::vector<unsigned long> windows;
    if (!FindVisibleWindows(title, step, &windows))
        return 0;
    if (windows.empty()) {
        step.Saw("no visible window of that title");
        return 0;
    }
    const unsigned long holding = holder();
    if (Holds(windows, holding))
        return holding;
    step.Saw(what + " on " + WindowIdText(holding) + ", not on the window(s) " + Listed(windows) +
             " of that title");
    step.Run({"xdotool", ask, std::to_string(windows.front())});
    return 0;
}

bool EmptyFocusedField(HelperStep& step)
{
    return (step.Run({"xdotool", "key", "End"}) &&
            step.Run({"xdotool", "key", "--delay", "2", "--repeat",
                      std::to_string(kClearingBackspaces), "BackSpace"})) ||
           step.GiveUp("xdotool did not empty the dialog's field");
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

bool FindVisibleWindows(const std::string& title, HelperStep& step,
                        std::vector<unsigned long>* windows)
{
    windows->clear();
    const bool found =
        step.Run({"xdotool", "search", "--onlyvisible", "--name", ExactTitle(title)});
    if (!found) {
        const bool looked = step.ExitStatus() == kFoundNone && step.Output().empty();
        if (!looked)
            step.Saw("xdotool could not look for windows of that title");
        return looked;
    }
    std::istringstream lines(step.Output());
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            windows->push_back(std::strtoul(line.c_str(), nullptr, 10));
    }
    return true;
}

bool WindowVisible(const std::string& title)
{
    HelperStep look("WindowVisible(" + Quoted(title) + ")");
    std::vector<unsigned long> windows;
    return FindVisibleWindows(title, look, &windows) && !windows.empty();
}

bool WaitForWindowToClose(const std::string& title)
{
    HelperStep step("WaitForWindowToClose(" + Quoted(title) + ")");
    const auto gone = [&] {
        std::vector<unsigned long> windows;
        if (!FindVisibleWindows(title, step, &windows))
            return false;
        if (!windows.empty())
            step.Saw("the window(s) " + Listed(windows) + " still visible");
        return windows.empty();
    };
    return WaitUntil(gone, kEventPatience) ||
           step.GiveUp("a window of that title stayed visible for " + Seconds(kEventPatience));
}

bool FocusWindow(const std::string& title)
{
    HelperStep step("FocusWindow(" + Quoted(title) + ")");
    // The pointer rests on the window that has the keyboard; one gone
    // before it got there is looked for again.
    const auto focused = [&] {
        const unsigned long window =
            LookAndAsk(step, title, "windowfocus", "the keyboard", KeyboardFocusWindow);
        return window != 0 && step.Run({"xdotool", "mousemove", "--window", std::to_string(window),
                                        kRestX, kRestY});
    };
    return WaitUntil(focused, kEventPatience) ||
           step.GiveUp("a visible window of that title did not keep the keyboard within " +
                       Seconds(kEventPatience));
}

bool ActivateWindow(const std::string& title)
{
    HelperStep step("ActivateWindow(" + Quoted(title) + ")");
    const auto active = [&] {
        return LookAndAsk(step, title, "windowactivate", "the manager's active window",
                          ActiveWindow) != 0;
    };
    return WaitUntil(active, kEventPatience) ||
           step.GiveUp(
               "the window manager did not make a visible window of that title active "
               "within " +
               Seconds(kEventPatience));
}

bool CloseWithAltF4(const std::string& title, bool underWindowManager)
{
    if (!(underWindowManager ? ActivateWindow(title) : FocusWindow(title)))
        return false;
    HelperStep step("CloseWithAltF4(" + Quoted(title) + ")");
    return step.Run({"xdotool", "key", "alt+F4"}) || step.GiveUp("xdotool did not press Alt+F4");
}

bool TypeAndEnter(const std::string& text)
{
    HelperStep step("TypeAndEnter(" + Quoted(text) + ")");
    return (step.Run({"xdotool", "type", "--delay", "40", text}) ||
            step.GiveUp("xdotool did not type the text")) &&
           (step.Run({"xdotool", "key", "Return"}) || step.GiveUp("xdotool did not press Enter"));
}

namespace {

// What became of a name sent to a window.
enum class NameFate { Taken, Refused, Unseen };

// The window goes once it has taken the name; a message box of its title
// comes over it when it refused it. Neither within the patience: the keys
// did not reach it.
NameFate WaitForNameToBeTakenOrRefused(HelperStep& step, const std::string& title,
                                       TopLevelWindow* box)
{
    NameFate fate = NameFate::Unseen;
    WaitUntil(
        [&] {
            std::vector<unsigned long> windows;
            if (!FindVisibleWindows(title, step, &windows))
                return false;
            if (windows.empty())
                fate = NameFate::Taken;
            else if (FindMessageBoxWindow(title, box))
                fate = NameFate::Refused;
            else
                step.Saw("the window(s) " + Listed(windows) +
                         " still up, with no box of its title");
            return fate != NameFate::Unseen;
        },
        kEventPatience);
    return fate;
}

// How a program begins the line it writes of a box of this title.
std::string BoxLineStart(const std::string& title)
{
    return "MessageBox [" + title + "] ";
}

// The text of the next box of this title the program wrote of after `from`
// (its lines on boxes answered are passed over), up to its next line on a
// box; `from` moves past it. Empty when it wrote none within the patience.
std::string NextBoxText(ChildProcess& program, const std::string& title, size_t& from)
{
    const std::string start = BoxLineStart(title);
    const std::string answered = start + "answered ";
    while (program.WaitForOutput(start, kEventPatience, from)) {
        const std::string& output = program.Output();
        const size_t line = output.find(start, from);
        if (output.compare(line, answered.size(), answered) == 0) {
            from = line + answered.size();
            continue;
        }
        const size_t text = line + start.size();
        const size_t next = output.find("\nMessageBox [", text);
        from = next == std::string::npos ? output.size() : next;
        return WithoutTrailingLineEnds(output.substr(text, from - text));
    }
    return std::string();
}

// Whether the name a refusal is about (the first line of its text) is the
// one typed: as typed, or its last part, as a file dialog names a file of
// the folder it is in, either with an extension the dialog added to a name
// that had none.
bool NamesTheName(const std::string& refusal, const std::string& typed)
{
    const std::string named = refusal.substr(0, refusal.find('\n'));
    const std::string lastPart = typed.substr(typed.rfind('/') + 1);
    const bool typedWithoutExtension = lastPart.find('.') == std::string::npos;
    for (const std::string& name : {typed, lastPart}) {
        if (named == name)
            return true;
        const std::string withDot = name + ".";
        if (typedWithoutExtension && named.size() > withDot.size() &&
            named.compare(0, withDot.size(), withDot) == 0 &&
            named.find_first_of("/.", withDot.size()) == std::string::npos)
            return true;
    }
    return false;
}

// Escape answers No, or OK where that is the only button: a name the test
// did not mean is never saved over a file. The box has the keyboard first.
// A second press only follows a whole patience without the box going, so it
// cannot fall through to the window beneath. Input sent to the program
// counts again once it has said it saw the box answered (after `from` of
// its output).
bool AnswerRefusal(HelperStep& step, ChildProcess& program, const TopLevelWindow& box, size_t from)
{
    const unsigned long boxWindow = std::strtoul(box.id.c_str(), nullptr, 16);
    auto gone = [&] {
        TopLevelWindow still;
        return !FindMessageBoxWindow(box.title, &still);
    };
    auto boxHasKeyboard = [&] {
        const unsigned long focus = KeyboardFocusWindow();
        if (focus == boxWindow)
            return true;
        step.Saw("the keyboard on " + WindowIdText(focus) + ", not on the box " + box.id);
        step.Run({"xdotool", "windowfocus", box.id});
        return false;
    };
    bool answered = false;
    for (int press = 0; press < kBoxAnswers && !answered; ++press) {
        if (!WaitUntil([&] { return gone() || boxHasKeyboard(); }, kEventPatience))
            return step.GiveUp("the keyboard did not come to the box " + box.id);
        answered =
            gone() || (step.Run({"xdotool", "key", "Escape"}) && WaitUntil(gone, kEventPatience));
    }
    if (!answered)
        return step.GiveUp("the box " + box.id + " stayed up after Escape");
    return program.WaitForOutput(BoxLineStart(box.title) + "answered ", kEventPatience, from) ||
           step.GiveUp("the program did not say it saw its box answered");
}

}  // namespace

bool TypeIntoWindow(ChildProcess& program, const std::string& title, const std::string& text)
{
    HelperStep step("TypeIntoWindow(" + Quoted(title) + ", " + Quoted(text) + ")");
    program.CollectOutput();
    size_t from = program.Output().size();
    for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
        if (!FocusWindow(title) || (attempt > 0 && !EmptyFocusedField(step)) || !TypeAndEnter(text))
            return false;
        TopLevelWindow box;
        switch (WaitForNameToBeTakenOrRefused(step, title, &box)) {
        case NameFate::Taken:
            return true;
        case NameFate::Unseen:
            return step.GiveUp("the window neither went nor showed a box of its title within " +
                               Seconds(kEventPatience) + " of the name and Enter");
        case NameFate::Refused:
            break;
        }
        const std::string refusal = NextBoxText(program, title, from);
        if (refusal.empty())
            return step.GiveUp("the program wrote nothing of the box of that title");
        if (NamesTheName(refusal, text)) {
            // Answered as a person would, so that nothing waits on it.
            AnswerRefusal(step, program, box, from);
            return step.GiveUp("the dialog refused the name typed; its box said:\n" + refusal);
        }
        step.Saw("the box of a garbled name: " + refusal);
        if (!AnswerRefusal(step, program, box, from))
            return false;
    }
    return step.GiveUp("each of " + std::to_string(kTypingAttempts) +
                       " typings of the name arrived garbled");
}
