// Test hook: the largest block VirtualAlloc handed out since the last call
// (in bytes as asked for; 0 when none), so a test that watches a program's
// allocations sees the large pixel blocks too.
#pragma once

#include <cstddef>

size_t VellTakeLargestVirtualAlloc();
