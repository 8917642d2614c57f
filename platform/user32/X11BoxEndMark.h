// Marks, in the program's own stream of events, the moment the window of a
// message box goes. The box runs in a process of its own, and the program
// learns that it has ended only once that process has, which on a busy
// machine can be well after: input the display server sent after the mark
// was meant for the program's windows, not kept from them by the box. The
// server sends the events of one connection in order, so watching the
// screen's top-level windows over the connection the input comes by puts
// the mark exactly where it belongs.
#pragma once

#include <SDL.h>

class X11BoxEndMark {
public:
    // Watches while it lives, for a box of this owner shown from the thread
    // that pumps SDL's events; does nothing for a box without owner or off
    // X11, and then no mark comes.
    explicit X11BoxEndMark(SDL_Window* owner);
    ~X11BoxEndMark();
    X11BoxEndMark(const X11BoxEndMark&) = delete;
    X11BoxEndMark& operator=(const X11BoxEndMark&) = delete;

    // For SDL's copy of an X event on its way into the queue: true when it
    // tells that a window shown while the box was up has gone, and the event
    // has been made the mark, to be queued in its place.
    static bool TurnIntoMark(SDL_Event& event);
    static bool IsMark(const SDL_Event& event);

private:
    void* display_ = nullptr;
    unsigned long root_ = 0;
    long oldMask_ = 0;
};
