// Another X client holding the pointer for a while, as a window manager or
// a popup menu does: while it holds it, the pointer's moves and buttons go
// to that client alone, and the windows beneath see the pointer leave and,
// at the end, come back wherever it then is. Kept apart from the tests:
// X11's headers define macros that clash with gtest.
#pragma once

class X11PointerGrab {
public:
    // Grabs the pointer on a connection of its own to the display SDL uses.
    X11PointerGrab();
    // Lets the pointer go and waits until the server has done so.
    ~X11PointerGrab();
    X11PointerGrab(const X11PointerGrab&) = delete;
    X11PointerGrab& operator=(const X11PointerGrab&) = delete;

    // False when the library, the display or the grab was refused.
    bool Held() const { return mHeld; }

private:
    void* mLibrary = nullptr;
    void* mDisplay = nullptr;
    bool mHeld = false;
};
