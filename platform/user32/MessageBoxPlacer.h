// Puts a message box SDL shows on X11 where it belongs: centred on its
// owner and inside the screen. SDL counts the owner's position twice (its
// position in its parent, then again on the way to the screen), which a
// window manager that takes the box in puts right; with none, the box lands
// down and to the right by the owner's own offset, for an owner low on the
// screen off its edge, where nobody can answer it. While a box is up the
// placer watches the screen's top-level windows from a connection and a
// thread of its own, moves the box of this owner as soon as it shows up and
// gives it the keyboard, which with no window manager nobody else does.
// With a window manager it stands aside: the manager places the box, and a
// move of ours after the box had shown would leave its picture behind on
// the owner, which does not repaint while it waits for the box.
// The thread starts once the box's process has been forked: a fork while
// another thread is busy can leave the child stuck on a lock it took along.
#pragma once

#include <SDL.h>

#include <thread>

class MessageBoxPlacer {
public:
    // Does nothing for a box without owner (SDL centres it on the screen)
    // or off X11.
    explicit MessageBoxPlacer(SDL_Window* owner);
    ~MessageBoxPlacer();
    MessageBoxPlacer(const MessageBoxPlacer&) = delete;
    MessageBoxPlacer& operator=(const MessageBoxPlacer&) = delete;

    // The top-left corner of a box of this size centred on the owner, moved
    // as little as needed to lie inside the screen (its top-left corner
    // first, for a box larger than the screen).
    static SDL_Point CentredOn(const SDL_Rect& owner, int width, int height,
                               const SDL_Rect& screen);
    // The corner moved as little as needed for the box to lie inside the
    // screen.
    static SDL_Point KeptOnScreen(SDL_Point corner, int width, int height, const SDL_Rect& screen);

private:
    struct Watch;
    static void StartAfterFork();
    void Run();

    Watch* watch_ = nullptr;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};
