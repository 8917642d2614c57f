// Platform-internal: what other parts of the layer need to know of the named
// mutexes that stand for "a copy of this program runs".
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A named mutex this process asked for and found held by another process.
struct HeldNamedMutex {
    std::string lockPath;
    // The process that took the lock, as it wrote itself into the lock
    // file; 0 when the file names none.
    pid_t holder;
};

std::vector<HeldNamedMutex> VellNamedMutexesHeldElsewhere();

// Closes this process's lock files in a child it has just forked, so that
// the child never keeps a lock alive once its parent is gone.
// Async-signal-safe: it only reads atomics and closes descriptors.
void VellCloseNamedMutexLocksInChild();
