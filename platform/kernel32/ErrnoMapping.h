// Platform-internal: Win32 error codes for errno values.
#pragma once

#include "platform/win32/WinTypes.h"

DWORD VellErrorFromErrno(int error);
// SetLastError(VellErrorFromErrno(errno)).
void VellSetLastErrorFromErrno();
