// Linked only by tests: the programs never reach this.
#include "platform/kernel32/ThreadHooks.h"

#include "platform/kernel32/ThreadStartFailures.h"

void VellFailNextThreadStarts(int count)
{
    ThreadStartFailures().FailNext(count);
}
