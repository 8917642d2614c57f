// Our programs carry no version resource: every query reports none.
#include "platform/version/Version.h"

#include "platform/kernel32/Kernel32.h"

DWORD GetFileVersionInfoSizeA(LPCSTR, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    // A size of 0 means failure, so the reason goes into the last error.
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
}

BOOL GetFileVersionInfoA(LPCSTR, DWORD, DWORD, LPVOID)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

BOOL VerQueryValueA(LPCVOID, LPCSTR, LPVOID* buffer, UINT* length)
{
    // Clears whichever outputs were passed, so a caller ignoring the result finds null and 0.
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    return FALSE;
}
