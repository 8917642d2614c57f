#include "platform/ddraw/SoftClipper.h"

SoftClipper::SoftClipper() : mRefCount(1), mWindow(nullptr) {}

HRESULT SoftClipper::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return DDERR_INVALIDPARAMS;
    if (IsEqualGUID(riid, IID_IDirectDrawClipper)) {
        AddRef();
        *object = static_cast<IDirectDrawClipper*>(this);
        return DD_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG SoftClipper::AddRef() { return ++mRefCount; }

ULONG SoftClipper::Release()
{
    const ULONG left = --mRefCount;
    if (left == 0)
        delete this;
    return left;
}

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
