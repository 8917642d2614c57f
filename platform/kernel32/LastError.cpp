// The last error code, kept per thread as Win32 keeps it.
#include "platform/kernel32/Kernel32.h"

namespace {
thread_local DWORD tLastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}
