// Another X client that watches which windows are made straight under the
// root of the display SDL uses, from the object's making on. Kept apart from
// the tests: X11's headers define macros that clash with gtest.
#pragma once

#include <vector>

class X11WindowCreations {
public:
    X11WindowCreations();
    ~X11WindowCreations();
    X11WindowCreations(const X11WindowCreations&) = delete;
    X11WindowCreations& operator=(const X11WindowCreations&) = delete;

    // False when the display could not be opened.
    bool Watching() const { return mDisplay != nullptr; }
    // The windows made under the root so far, in order, whether or not they
    // are still there.
    std::vector<unsigned long> Made();

private:
    void* mDisplay = nullptr;
    std::vector<unsigned long> mMade;
};
