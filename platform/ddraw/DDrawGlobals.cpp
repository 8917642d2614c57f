/*
 * Returns the one process-wide state object that every caller shares.
 */
#include "platform/ddraw/DDrawGlobals.h"

DDrawGlobals& DDrawGlobals::Get()
{
    static DDrawGlobals globals;
    return globals;
}
