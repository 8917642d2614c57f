// Waits for a real program's window on the test's X server (the one DISPLAY
// names) to show what a test looks for, photographing it with ImageMagick's
// import.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "framework/media/ImageLib.h"
#include "support/ChildProcess.h"

// True when xdotool, timeout and import are installed.
bool WindowPictureAvailable();

// The id of the last visible window of this exact title, or "".
std::string VisibleWindowId(const std::string& title);
// Photographs that window into `path`; false when there is none.
bool PhotographWindow(const std::string& title, const std::string& path);

// Photographs the visible window of this exact title into `path` until the
// picture passes the test; false once the program has ended or the timeout
// has passed, which the running test's output then tells (see
// HelperStep.h). The window is looked up for every photograph, since a
// program may make its window anew while it starts.
bool WaitForWindowPicture(ChildProcess& program, const std::string& title, const std::string& path,
                          const std::function<bool(const Vell::ImageLib::Image&)>& test,
                          std::chrono::milliseconds timeout);
