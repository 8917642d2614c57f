// Top-level windows of another program on the test's X server (the one
// DISPLAY names), shown for a moment and taken away again, as a desktop's
// notifications, tooltips and switchers come and go.
#pragma once

class OtherProgramWindows {
public:
    OtherProgramWindows();
    ~OtherProgramWindows();
    OtherProgramWindows(const OtherProgramWindows&) = delete;
    OtherProgramWindows& operator=(const OtherProgramWindows&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Shows a top-level window (one no window manager may redirect, when
    // asked) and destroys it, each step done at the server on return.
    bool ShowAndDestroy(bool overrideRedirect);

private:
    void* display_ = nullptr;
};
