// A clipper bound to a window: blits onto the screen through it are cut to
// the window's client area.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/win32/ComObject.h"

class SoftClipper final : public ComObject<IDirectDrawClipper> {
public:
    SoftClipper();

    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;

    HWND Window() const { return mWindow; }
    static SoftClipper* From(IDirectDrawClipper* clipper)
    {
        return static_cast<SoftClipper*>(clipper);
    }

private:
    ~SoftClipper() = default;

    HWND mWindow;
};
