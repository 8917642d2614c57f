// Counts the windows the screen's clients map straight under the root, as
// the X server tells a client that watches it. Kept apart from the tests:
// X11's headers define macros that clash with gtest.
#pragma once

class X11MapWatch {
public:
    // Starts watching on a connection of its own to the display SDL uses.
    X11MapWatch();
    ~X11MapWatch();
    X11MapWatch(const X11MapWatch&) = delete;
    X11MapWatch& operator=(const X11MapWatch&) = delete;

    // False when the display could not be reached.
    bool Watching() const { return mDisplay != nullptr; }
    // How many times a window was mapped since the watch began, counting
    // all the server has done by now.
    int WindowsMapped();

private:
    void* mDisplay = nullptr;
    int mMapped = 0;
};
