// The environment of a program a test starts where there is no display: a
// terminal over ssh, or a console.
#pragma once

#include <string>
#include <vector>

// ChildProcess settings that take DISPLAY and WAYLAND_DISPLAY away and name
// SDL's video driver, or leave the choice to SDL when `driver` is empty. The
// test runner's scripted message boxes go as well: with nothing to show a
// box on, the program has to answer its boxes itself.
std::vector<std::string> NoDisplaySettings(const std::string& driver);
