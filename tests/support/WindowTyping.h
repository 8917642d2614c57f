#pragma once
// Plays a user typing into a window of the test's X server with xdotool.
#include <string>

#include <vector>

// Runs a program (full path first) and waits for it; true when it exits 0.
bool RunTool(std::vector<std::string> arguments);

// True when xdotool and timeout are installed.
bool WindowTypingAvailable();

// Waits for a visible window with this exact title, gives it the keyboard,
// types the text over what is selected and presses Enter. Finding and
// focusing are retried, since a window can be found before it is mapped or
// vanish while xdotool walks the tree on a loaded machine.
bool TypeIntoWindow(const std::string& title, const std::string& text);
