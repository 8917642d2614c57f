// The times the test's X server (the one DISPLAY names) gives the presses of
// the pointer's buttons, whichever window gets them, as any client may watch
// them beside that window (XInput 2's raw events): how far apart a tool's
// two presses came, whatever the program that got them made of them.
#pragma once

#include <vector>

class ButtonPressTimes {
public:
    // Watches from now on.
    ButtonPressTimes();
    ~ButtonPressTimes();
    ButtonPressTimes(const ButtonPressTimes&) = delete;
    ButtonPressTimes& operator=(const ButtonPressTimes&) = delete;

    // False without a connection to the server or its XInput 2.
    bool Watching() const { return watching_; }
    // The server's times, in milliseconds, of the presses it has made since
    // the last call, oldest first.
    std::vector<unsigned long> Take();

private:
    void* display_ = nullptr;
    int extension_ = 0;
    bool watching_ = false;
};
