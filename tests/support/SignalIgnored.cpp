/*
 * Swaps a signal's handling for the object's life, and reads another process's ignored signals
 * from /proc.
 */
#include "support/SignalIgnored.h"

#include <fstream>
#include <string>

SignalIgnored::SignalIgnored(int signal) : mSignal(signal)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(mSignal, &ignore, &mPrevious);
}

SignalIgnored::~SignalIgnored()
{
    sigaction(mSignal, &mPrevious, nullptr);
}

bool IgnoresSignal(pid_t pid, int signal)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string field = "SigIgn:";
    for (std::string line; std::getline(in, line);) {
        // The field is a hexadecimal mask with signal n at bit n - 1: SIGINT (2) alone gives 2,
        // and 2 >> 1 is 1.
        if (line.compare(0, field.size(), field) == 0)
            return (std::stoull(line.substr(field.size()), nullptr, 16) >> (signal - 1)) & 1u;
    }
    return false;
}
