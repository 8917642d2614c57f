// Finds top-level windows by their title on a connection opened once, when
// the finder is made. A test's thread that looks while the program shows a
// message box must open no connection then: the box's library forks the
// program to show it, and a child forked while another thread held Xlib's
// global lock (as opening a connection does) waits for that lock for good,
// and the program with it. Kept apart from the tests: X11's headers define
// macros that clash with gtest.
#pragma once

#include <string>

class X11TopLevelFinder {
public:
    // Opens the connection; make the finder before the program's box can show.
    X11TopLevelFinder();
    ~X11TopLevelFinder();
    X11TopLevelFinder(const X11TopLevelFinder&) = delete;
    X11TopLevelFinder& operator=(const X11TopLevelFinder&) = delete;

    // False when the display could not be reached.
    bool Connected() const { return mDisplay != nullptr; }
    // True when a top-level window has this exact title, with window set to
    // it and owner to the window it is transient for (0: none).
    bool Find(const std::string& title, unsigned long& window, unsigned long& owner);

private:
    void* mDisplay = nullptr;
};
