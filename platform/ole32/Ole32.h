// Our own declarations of the COM start-up calls a thread makes. There is no
// COM here; they succeed and do nothing.
#pragma once

#include "platform/win32/WinTypes.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
