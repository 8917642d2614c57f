// Another X client that takes the screen as a window manager does and says
// it answers frame requests, but never answers anything: a manager that is
// stuck. Kept apart from the tests: X11's headers define macros that clash
// with gtest.
#pragma once

class X11SilentManager {
public:
    // Takes the screen on a connection of its own to the display SDL uses.
    X11SilentManager();
    ~X11SilentManager();
    X11SilentManager(const X11SilentManager&) = delete;
    X11SilentManager& operator=(const X11SilentManager&) = delete;

    // False when the library or the display was missing, or another client
    // manages the screen already.
    bool Holds() const { return mHolds; }

private:
    void* mLibrary = nullptr;
    void* mDisplay = nullptr;
    bool mHolds = false;
};
