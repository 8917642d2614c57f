// A signal ignored while the object lives, as a script's "&" leaves SIGINT
// and nohup leaves SIGHUP for the program it starts; a program started
// meanwhile inherits that. Also whether a running process ignores one.
#pragma once

#include <sys/types.h>

#include <csignal>

class SignalIgnored {
public:
    explicit SignalIgnored(int signal);
    ~SignalIgnored();
    SignalIgnored(const SignalIgnored&) = delete;
    SignalIgnored& operator=(const SignalIgnored&) = delete;

private:
    int mSignal;
    struct sigaction mPrevious {};
};

// Whether the process ignores the signal, as its status says.
bool IgnoresSignal(pid_t pid, int signal);
