// winmm's millisecond clock, on the process's one clock source. The timer
// period calls only check their argument: the clock already counts every
// millisecond.
#include "platform/kernel32/ClockSource.h"
#include "platform/winmm/Time.h"

DWORD timeGetTime()
{
    return VellClockMs();
}

MMRESULT timeBeginPeriod(UINT periodMs)
{
    return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT periodMs)
{
    return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}
