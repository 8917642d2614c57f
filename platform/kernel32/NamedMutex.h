// Platform-internal: what other parts of the layer need to know of the named
// mutexes that stand for "a copy of this program runs".
#pragma once

// Closes this process's lock files in a child it has just forked, so that
// the child never keeps a lock alive once its parent is gone.
// Async-signal-safe: it only reads atomics and closes descriptors.
void VellCloseNamedMutexLocksInChild();
