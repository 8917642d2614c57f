// Small process services: debugger output, error mode, beeps, version.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/kernel32/Crt.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/LoadedModules.h"

namespace {

UINT gErrorMode = 0;

}  // namespace

// There is no debugger channel on Linux: the text goes to stderr when
// VELL_DEBUG_OUTPUT is set, and nowhere otherwise, as on Windows without a
// debugger attached.
void OutputDebugStringA(LPCSTR text)
{
    static const bool enabled = getenv("VELL_DEBUG_OUTPUT") != nullptr;
    if (enabled && text)
        fputs(text, stderr);
}

BOOL IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0)
            return atoi(line.c_str() + strlen("TracerPid:")) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

UINT SetErrorMode(UINT mode)
{
    UINT previous = gErrorMode;
    gErrorMode = mode;
    return previous;
}

// No tone generator is reachable from a user process here; the call waits as
// long as the tone would have sounded, so timing stays as on Windows.
BOOL Beep(DWORD frequency, DWORD durationMs)
{
    if (frequency < 37 || frequency > 32767) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Sleep(durationMs);
    return TRUE;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long product = (long long)number * numerator;
    bool negative = (product < 0) != (denominator < 0);
    long long magnitude = product < 0 ? -product : product;
    long long divisor = denominator < 0 ? -(long long)denominator : denominator;
    // Rounds half away from zero, as Windows does.
    long long quotient = (magnitude + divisor / 2) / divisor;
    long long rounded = negative ? -quotient : quotient;
    if (rounded > 0x7fffffffLL || rounded < -0x7fffffffLL - 1)
        return -1;
    return int(rounded);
}

// Only null can be told apart without touching memory; any other pointer
// is taken as valid.
// From the process's memory map, so that a crash report's frame walk can
// test a frame before reading it.
BOOL IsBadWritePtr(LPVOID pointer, UINT_PTR size)
{
    return (size != 0 && !VellRangeIsMapped(pointer, size, true)) ? TRUE : FALSE;
}

BOOL IsBadReadPtr(LPCVOID pointer, UINT_PTR size)
{
    return (size != 0 && !VellRangeIsMapped(pointer, size, false)) ? TRUE : FALSE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = '\0';
    return TRUE;
}

char* _strtime(char* buffer)
{
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(buffer, 9, "%H:%M:%S", &local);
    return buffer;
}
