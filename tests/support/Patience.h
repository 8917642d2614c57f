// How long tests wait for what they have another thread, a program, a window
// or a tool do. A wait ends as soon as the event comes, so a long patience
// costs nothing when things work; it has to hold for the sanitizer build on
// a machine with every core busy, where a program's end alone (the leak
// check over its whole heap) can take seconds. Only a hang should outlast
// it, and a test's waits together stay well inside its ctest TIMEOUT.
#pragma once

#include <chrono>
#include <string>
#include <thread>

// An event that comes at once when things work: a program's end once told
// to end, a window or a box that appears or goes, a file written, a line of
// output, another thread's step, one run of a tool.
constexpr std::chrono::seconds kEventPatience(60);
// A program starting up to its first screen drawn: the sanitizer build
// loads and decodes all of its data first.
constexpr std::chrono::seconds kStartPatience(180);
// The pause between two looks at something that cannot be waited on.
constexpr std::chrono::milliseconds kPollPause(50);

// The same, for interfaces that take milliseconds.
constexpr int kEventPatienceMs = int(std::chrono::milliseconds(kEventPatience).count());
constexpr int kStartPatienceMs = int(std::chrono::milliseconds(kStartPatience).count());

// The limit `timeout` puts on one run of a tool (xdotool, import, xwininfo).
inline std::string ToolTimeLimit()
{
    return std::to_string(kEventPatience.count());
}

// Looks at `condition` every kPollPause until it holds or `patience` has
// passed; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds patience)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}
