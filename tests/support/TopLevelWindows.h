// The windows straight under the root of the test's X server (the one
// DISPLAY names), as xwininfo lists them. With no window manager these are
// the programs' own windows where they put them, message boxes too, which
// carry a title but no class and so escape a search by xdotool; under one,
// the frames it puts around them.
#pragma once

#include <string>
#include <vector>

struct TopLevelWindow {
    std::string id;  // "0x…"
    std::string title;
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasClass = false;  // a program's own window; a message box has none
};

enum class WindowKind { Program, MessageBox };

// Empty when xwininfo is missing or fails.
std::vector<TopLevelWindow> TopLevelWindows();
// The first top-level window of this exact title and kind; false while
// there is none.
bool FindTopLevelWindow(const std::string& title, WindowKind kind, TopLevelWindow* found);
// Where a person sees a program's window (or a message box) of this exact
// title: the window straight under the root that holds it, which is the
// window manager's frame around it, or the window itself where there is no
// window manager. Its title is the program's window's; `inner`, when given,
// is the program's window itself, with its place on the screen. False while
// there is none.
bool FindOuterWindow(const std::string& title, TopLevelWindow* found,
                     TopLevelWindow* inner = nullptr, WindowKind kind = WindowKind::Program);
// The window that has the keyboard now, as XGetInputFocus says; 0 when none
// has or xdotool fails.
unsigned long KeyboardFocusWindow();
// The window a window manager says is active now (_NET_ACTIVE_WINDOW); 0
// when none is or xdotool fails.
unsigned long ActiveWindow();
// A message box of this exact title, straight under the root or inside the
// frame a window manager put around it; false while there is none.
bool FindMessageBoxWindow(const std::string& title, TopLevelWindow* found);
// The program's own window of this exact title, inside a window manager's
// frame or not: its client area's size and place on the screen. False
// while there is none.
bool FindClientWindow(const std::string& title, TopLevelWindow* found);
