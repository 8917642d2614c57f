// Calendar conversion of file times and the system library folder.
#include <cstring>
#include <ctime>

#include "platform/kernel32/Kernel32.h"

namespace {

// A file time counts steps of 100 nanoseconds from the start of 1601, so a second holds ten
// million of them.
const unsigned long long kTicksPerSecond = 10000000ULL;
const unsigned long long kSecondsFrom1601To1970 = 11644473600ULL;
const int kTicksPerMillisecond = 10000;
// Shared libraries live here on the systems this layer runs on.
const char kSystemFolder[] = "/usr/lib";

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime)
        return FALSE;
    const unsigned long long ticks =
        (static_cast<unsigned long long>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    // The subtraction is signed so that dates before 1970 become negative seconds. A count of
    // 116444736000000000 ticks is 11644473600 seconds and gives 0, the start of 1970.
    const time_t seconds = static_cast<time_t>(static_cast<long long>(ticks / kTicksPerSecond) -
                                               static_cast<long long>(kSecondsFrom1601To1970));
    struct tm parts;
    if (!gmtime_r(&seconds, &parts))
        return FALSE;
    // struct tm counts years from 1900 and months from 0. The fields are in UTC, as gmtime_r
    // applies no time zone.
    systemTime->wYear = WORD(parts.tm_year + 1900);
    systemTime->wMonth = WORD(parts.tm_mon + 1);
    systemTime->wDayOfWeek = WORD(parts.tm_wday);
    systemTime->wDay = WORD(parts.tm_mday);
    systemTime->wHour = WORD(parts.tm_hour);
    systemTime->wMinute = WORD(parts.tm_min);
    systemTime->wSecond = WORD(parts.tm_sec);
    // The part below a millisecond is dropped: 1234567 leftover ticks give 123.
    systemTime->wMilliseconds = WORD((ticks % kTicksPerSecond) / kTicksPerMillisecond);
    return TRUE;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    const UINT length = UINT(sizeof(kSystemFolder) - 1);
    // "/usr/lib" has 8 characters, so a size of 8 returns 9, the size needed, and writes nothing;
    // a size of 9 copies the text with its terminator and returns 8.
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, kSystemFolder, length + 1);
    return length;
}
