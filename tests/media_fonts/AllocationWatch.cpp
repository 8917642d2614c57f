/*
 * Replaces the program's operator new and delete with malloc and free, and notes the largest
 * request made between Start and Stop in atomics that all threads share. Stop returns the larger
 * of that and the figure from the VirtualAlloc layer.
 */
#include "tests/media_fonts/AllocationWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/kernel32/VirtualMemoryHooks.h"

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

}  // namespace

void* operator new(size_t size)
{
    if (gWatching) {
        size_t largest = gLargest;
        // A failed exchange reloads largest, so the loop ends once another thread has stored a
        // size at least as big.
        while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
        }
    }
    // new must give a non-null pointer even for size 0, while malloc(0) may return null.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

namespace AllocationWatch {

void Start()
{
    gLargest = 0;
    gWatching = true;
    VellTakeLargestVirtualAlloc();
}

size_t Stop()
{
    gWatching = false;
    return std::max(size_t(gLargest), VellTakeLargestVirtualAlloc());
}

}  // namespace AllocationWatch
