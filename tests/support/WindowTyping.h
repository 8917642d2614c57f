#pragma once
// Plays a user typing into a window of the test's X server with xdotool.
// A step that gives up says in the running test's output which it was and
// why (see HelperStep.h).
#include <string>
#include <vector>

class ChildProcess;
class HelperStep;

// Runs a program (full path first) and waits for it; true when it exits 0.
bool RunTool(std::vector<std::string> arguments);

// True when xdotool and timeout are installed.
bool WindowTypingAvailable();

// Puts the visible windows of this exact title now, as xdotool finds them,
// into `windows`, in its order; false when xdotool could not look (a window
// that went while it walked the tree, say), which `step` then notes.
bool FindVisibleWindows(const std::string& title, HelperStep& step,
                        std::vector<unsigned long>* windows);

// Waits for a visible window with this exact title to have the X keyboard
// focus, giving it the focus at each look it is elsewhere, and moves the
// pointer onto it. Each look finds the window afresh: a program may make
// its window anew, and a window manager taking a window in may move the
// focus.
bool FocusWindow(const std::string& title);

// Under a window manager: waits until the manager says a visible window
// with this exact title is the active window, asking it to activate the
// window at each look it is not, so that keys the manager acts on (Alt+F4)
// reach it.
bool ActivateWindow(const std::string& title);

// Closes the window as a person does from the keyboard, with Alt+F4: a
// window manager takes the key for a close request of the window it made
// active; without one the program's own handling of the key closes it.
bool CloseWithAltF4(const std::string& title, bool underWindowManager);

// Whether a visible window has this exact title now.
bool WindowVisible(const std::string& title);

// Waits until no visible window has the title; false after the event
// patience.
bool WaitForWindowToClose(const std::string& title);

// Types the text into the focused window and presses Enter.
bool TypeAndEnter(const std::string& text);

// For a dialog of `program`, which cannot say when its window has the
// focus: FocusWindow, TypeAndEnter, then waits for the window to close or
// for a message box of its title, by which the dialog refuses a name. The
// program writes the text of each box it shows to its output ("MessageBox
// [title] text", the name the box is about first), which is read on this
// thread. A refusal of the very name typed fails the test with the box's
// text. One of another name (a key typed twice, or a key lost) is answered
// with Escape (No, or OK); once the program has said it saw the box
// answered, the dialog's field is emptied and the text typed again. A test
// that expects a box, such as a replace question, types with TypeAndEnter
// instead.
bool TypeIntoWindow(ChildProcess& program, const std::string& title, const std::string& text);
