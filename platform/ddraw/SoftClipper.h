// A clipper bound to a window: blits onto the screen through it are cut to
// the window's client area.
#pragma once

#include <atomic>

#include "platform/ddraw/DDraw.h"

class SoftClipper final : public IDirectDrawClipper {
public:
    SoftClipper();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;

    HWND Window() const { return mWindow; }
    static SoftClipper* From(IDirectDrawClipper* clipper) { return static_cast<SoftClipper*>(clipper); }

private:
    ~SoftClipper() = default;

    std::atomic<ULONG> mRefCount;
    HWND mWindow;
};
