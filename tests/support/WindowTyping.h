#pragma once
// Plays a user typing into a window of the test's X server with xdotool.
#include <string>

#include <vector>

// Runs a program (full path first) and waits for it; true when it exits 0.
bool RunTool(std::vector<std::string> arguments);

// True when xdotool and timeout are installed.
bool WindowTypingAvailable();

// Waits for a visible window with this exact title and gives it the X
// keyboard focus. Finding and focusing are retried, since a window can be
// found before it is mapped or vanish while xdotool walks the tree.
bool FocusWindow(const std::string& title);

// Under a window manager: waits for a visible window with this exact title
// and has the manager activate it, until the manager says it is the active
// window, so that keys the manager acts on (Alt+F4) reach it. A window the
// manager is still taking in can lose a focus given to it directly.
bool ActivateWindow(const std::string& title);

// Closes the window as a person does from the keyboard, with Alt+F4: a
// window manager takes the key for a close request of the window it made
// active; without one the program's own handling of the key closes it.
bool CloseWithAltF4(const std::string& title, bool underWindowManager);

// Whether a visible window has this exact title now.
bool WindowVisible(const std::string& title);

// Polls until no visible window has the title; false after the event
// patience.
bool WaitForWindowToClose(const std::string& title);

// Types the text into the focused window and presses Enter.
bool TypeAndEnter(const std::string& text);

// For a dialog of another program, which cannot say when its window has the
// focus: FocusWindow, TypeAndEnter, then waits for the window to close. The
// server hands the window its focus before any key typed after it, so no
// pause comes between. A name the window refused with a message box of its
// own title (a key typed twice, or a key lost) is answered with Escape (No,
// or OK); while the window stays open, its field is emptied and the text
// typed again. A test that expects a box, such as a replace question, types
// with TypeAndEnter instead; one that can see its window's activation waits
// for that.
bool TypeIntoWindow(const std::string& title, const std::string& text);
