// Linked only by tests: the programs never reach this.
#include "platform/wsock32/WinSockHooks.h"

#include "platform/wsock32/SocketFailures.h"

void VellFailNextSockets(int count)
{
    SocketFailures().FailNext(count);
}
