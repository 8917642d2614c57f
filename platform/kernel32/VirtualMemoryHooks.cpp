// Linked only by tests: the programs never reach this.
#include "platform/kernel32/VirtualMemoryHooks.h"

#include "platform/kernel32/VirtualMemoryWatch.h"

size_t VellTakeLargestVirtualAlloc()
{
    return LargestVirtualBlock().exchange(0);
}
