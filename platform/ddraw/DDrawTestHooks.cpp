// Linked only by tests and benchmarks: the programs never reach these.
#include "platform/ddraw/DDrawTestHooks.h"

#include "platform/ddraw/DDrawGlobals.h"

void DDrawTestLoseSurfaces()
{
    // Advancing a counter, unlike setting a flag, lets surfaces made before the call be told from
    // later ones.
    DDrawGlobals::Get().lossEpoch++;
}

void DDrawTestSetMonitorFrequency(int hertz)
{
    DDrawGlobals::Get().monitorFrequencyOverride = hertz;
}

void DDrawTestSetDesktopBitsPerPixel(int bitsPerPixel)
{
    DDrawGlobals::Get().desktopBitsOverride = bitsPerPixel;
}

void DDrawTestUse555ForSixteenBits(bool on)
{
    DDrawGlobals::Get().sixteenBitsAs555 = on;
}

int DDrawTestPresentCount()
{
    return DDrawGlobals::Get().presentCount;
}

void DDrawTestFailNextLocks(int count)
{
    // Replaces whatever count an earlier call left over; it does not add to it.
    DDrawGlobals::Get().failingLocks = count;
}
