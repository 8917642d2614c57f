/*
 * Stores the window handle a clipper is bound to and returns it; nonzero flags are refused and
 * leave the earlier binding.
 */
#include "platform/ddraw/SoftClipper.h"

SoftClipper::SoftClipper() : mWindow(nullptr) {}

HRESULT SoftClipper::SetHWnd(DWORD flags, HWND window)
{
    if (flags != 0)
        return DDERR_INVALIDPARAMS;
    mWindow = window;
    return DD_OK;
}

HRESULT SoftClipper::GetHWnd(HWND* window)
{
    if (!window)
        return DDERR_INVALIDPARAMS;
    *window = mWindow;
    return DD_OK;
}
