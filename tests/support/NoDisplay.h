// The environment of a program a test starts where there is no display: a
// terminal over ssh, or a console; and the ways of finding none that the
// programs' tests run through.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// ChildProcess settings that take DISPLAY and WAYLAND_DISPLAY away and name
// SDL's video driver, or leave the choice to SDL when `driver` is empty. The
// test runner's scripted message boxes go as well: with nothing to show a
// box on, the program has to answer its boxes itself.
std::vector<std::string> NoDisplaySettings(const std::string& driver);

// One way of finding no display: the video driver named, or left to SDL
// (empty), and whether an earlier run chose a 3D display.
struct NoDisplayCase {
    const char* name;
    const char* driver;
    bool stored3D;
};
void PrintTo(const NoDisplayCase& c, std::ostream* out);
// SDL left to choose, X11 named with no X server, and SDL left to choose
// after a 3D display was chosen; with their names for an instantiation.
const std::vector<NoDisplayCase>& NoDisplayCases();
std::string NoDisplayCaseName(const ::testing::TestParamInfo<NoDisplayCase>& info);

// What a program writes on stderr when its display cannot be set up: its
// fatal error, from the box that cannot be shown.
extern const char kDisplayFailureText[];
// The settings text of a 3D display chosen by the program that keeps its
// settings under `product`.
std::string Stored3DChoice(const std::string& product);
