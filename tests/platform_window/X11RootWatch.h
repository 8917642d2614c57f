// Another X client that watches the windows made and mapped straight under
// the root of the display SDL uses, from the object's making on. Kept apart
// from the tests: X11's headers define macros that clash with gtest.
#pragma once

#include <vector>

class X11RootWatch {
public:
    // Starts watching on a connection of its own.
    X11RootWatch();
    ~X11RootWatch();
    X11RootWatch(const X11RootWatch&) = delete;
    X11RootWatch& operator=(const X11RootWatch&) = delete;

    // False when the display could not be reached.
    bool Watching() const { return mDisplay != nullptr; }
    // The windows made under the root so far, in order, whether or not they
    // are still there.
    std::vector<unsigned long> Made();
    // How many times a window was mapped so far.
    int WindowsMapped();

private:
    // Takes in every event of what the server has done by now.
    void Catch();

    void* mDisplay = nullptr;
    std::vector<unsigned long> mMade;
    int mMapped = 0;
};
