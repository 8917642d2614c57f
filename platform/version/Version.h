// Our own declarations of version.dll's file-version queries. Our programs
// carry no version resource, so every file reports a size of 0.
#pragma once

#include "platform/win32/WinTypes.h"

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

typedef DWORD (*PFN_GetFileVersionInfoSizeA)(LPCSTR, LPDWORD);
typedef BOOL (*PFN_GetFileVersionInfoA)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL (*PFN_VerQueryValueA)(LPCVOID, LPCSTR, LPVOID*, UINT*);
