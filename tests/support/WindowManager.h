// A window manager (openbox) on the test's X server (the one DISPLAY names),
// as a person's desktop has one: it frames, stacks and focuses the windows
// shown after it is up, and stops with the object.
//
//   WindowManager manager;
//   VELL_START_WINDOW_MANAGER_OR_SKIP(manager);
#pragma once

#include <memory>
#include <string>
#include <vector>

class ChildProcess;

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox and waits until it has said on the root window that it
    // manages the screen and answers requests. False, with the reason, when
    // openbox or xprop is missing or it does not come up; the latter also
    // fails the running test, saying which step of its start it missed.
    bool Start(std::string* whyNot = nullptr);
    bool Running() const { return mManager != nullptr; }

    // Whether a window manager has said so on the root window now.
    static bool ManagesTheScreen();
    // Waits until the manager answers a request for a window's frame sent
    // now, asking again until it does; false when it has not within the
    // event patience. It handles what it gets in order, so by then it has
    // also acted on all that reached it before (a click on a frame's close
    // button, say). openbox says it manages the screen a moment before it
    // takes requests, and drops what comes meanwhile: Start waits for this.
    static bool HasCaughtUp();
    // The windows the manager stacks, from the bottom to the top, as it says
    // on the root window now; empty when it says nothing.
    static std::vector<unsigned long> StackedBottomToTop();

    // Where a person takes hold of the frame around the program's window of
    // this exact title, on the screen: the middle of its title bar, and its
    // close button, which openbox's default layout puts last in the bar, a
    // square centred in the bar's height. False while the window has no
    // frame.
    struct FrameHandles {
        int titleX, titleY;
        int closeX, closeY;
    };
    static bool FindFrameHandles(const std::string& title, FrameHandles* handles);

private:
    std::unique_ptr<ChildProcess> mManager;
};

#define VELL_START_WINDOW_MANAGER_OR_SKIP(manager) \
    do {                                           \
        std::string vellManagerWhyNot_;            \
        if (!(manager).Start(&vellManagerWhyNot_)) \
            GTEST_SKIP() << vellManagerWhyNot_;    \
    } while (0)
