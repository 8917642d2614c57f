// Platform-internal: the largest block VirtualAlloc has handed out since
// the test hook last took it.
#pragma once

#include <atomic>
#include <cstddef>

std::atomic<size_t>& LargestVirtualBlock();
