// A DirectDraw surface in ordinary memory, reachable as the first- and the
// seventh-version interface. The primary surface stands for the screen: in
// a window it covers the desktop and shows the part under the window's
// client area; in full screen it covers the display mode and flips with its
// back buffer. Whatever reaches the primary is shown through SDL.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/KeyRunTable.h"
#include "platform/ddraw/PageAllocator.h"
#include "platform/ddraw/SurfaceFormat.h"
#include "platform/win32/ComObject.h"

class SdlPresenter;
class SoftClipper;
class SoftPalette;

class SoftSurface final : public ComObject<IDirectDrawSurface, IDirectDrawSurface7> {
public:
    enum class Kind { OffScreen, WindowedPrimary, FullScreenPrimary, BackBuffer };

    // Pixels are allocated here; false when they cannot be.
    static HRESULT Create(Kind kind, int width, int height, const SurfaceFormat& format, DWORD caps,
                          SoftSurface** surface);

    HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects) override;
    HRESULT Blt(LPRECT destRect, IDirectDrawSurface7* source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT sourceRect,
                    DWORD trans) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, LPRECT sourceRect,
                    DWORD trans) override;
    HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** attached) override;
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** attached) override;
    HRESULT GetCaps(LPDDSCAPS caps) override;
    HRESULT GetCaps(LPDDSCAPS2 caps) override;
    HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Restore() override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT Unlock(LPVOID surfaceData) override;
    HRESULT Unlock(LPRECT rect) override;
    HRESULT GetPalette(IDirectDrawPalette** palette) override;
    HRESULT SetPalette(IDirectDrawPalette* palette) override;

    // Unlock, Blt and Lock again into the description (BltUnderLock.h).
    HRESULT BltUnderLock(LPRECT destRect, SoftSurface* source, LPRECT sourceRect, DWORD flags,
                         LPDDBLTFX effects, LPDDSURFACEDESC lockDesc);

    static SoftSurface* From(IDirectDrawSurface* surface);
    static SoftSurface* From(IDirectDrawSurface7* surface);

    // The primary presents through this; the window is that of the
    // cooperative level until a clipper names another.
    void AttachPresenter(HWND window);
    void AttachBackBuffer(SoftSurface* backBuffer);
    // Called when the owning DirectDraw object goes away: a primary stops
    // showing anything.
    void DetachFromScreen();

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    const SurfaceFormat& Format() const { return mFormat; }
    // Whoever takes the pixels may change them.
    BYTE* Pixels()
    {
        mKeyRuns.Invalidate();
        return mPixels.data();
    }
    // The palette of an 8-bit surface; null when none was set.
    SoftPalette* Palette() const { return mPalette; }

private:
    SoftSurface(Kind kind, int width, int height, const SurfaceFormat& format, DWORD caps);
    ~SoftSurface();

    bool Lost() const;
    bool Busy() const { return mLocked || mDC != nullptr; }
    RECT WholeRect() const;
    POINT ScreenOffset() const;
    bool RectInside(const RECT& rect) const;
    bool ClipDestination(RECT* dest, RECT* source) const;
    HRESULT BltFrom(LPRECT destRect, SoftSurface* source, LPRECT sourceRect, DWORD flags,
                    LPDDBLTFX effects);
    bool CopyKeyedPlainly(const RECT* destRect, SoftSurface* source, const RECT* sourceRect,
                          DWORD flags);
    void Fill(const RECT& rect, DWORD value);
    void Copy(const RECT& dest, SoftSurface& source, const RECT& sourceRect, bool keyed,
              DWORD keyLow, DWORD keyHigh);
    void CopyKeyRuns(const RECT& dest, SoftSurface& source, const RECT& sourceRect, DWORD keyLow,
                     DWORD keyHigh);
    // Copies what differs between the source and this surface, by pieces of
    // rows; returns the rectangles that changed.
    std::vector<RECT> CopyChangedParts(const RECT& dest, const SoftSurface& source,
                                       const RECT& sourceRect);
    DWORD ReadPixel(const BYTE* at) const;
    void WritePixel(BYTE* at, DWORD value) const;
    HRESULT CheckLockable();
    HRESULT LockInto(LPRECT rect, void** bits, DWORD flags);
    HRESULT UnlockAny();
    template <class Desc>
    void Describe(Desc* desc) const;
    template <class Desc>
    void DescribeKeys(Desc* desc) const;
    void ShowOnScreen(const RECT& rect);
    // Shows a frame that changed only in these parts of the rectangle.
    void ShowPartsOnScreen(const RECT& rect, const std::vector<RECT>& parts);

    Kind mKind;
    int mWidth;
    int mHeight;
    int mPitch;
    SurfaceFormat mFormat;
    DWORD mCaps;
    std::vector<BYTE, PageAllocator<BYTE>> mPixels;
    bool mHasSrcKey;
    DDCOLORKEY mSrcKey;
    bool mHasDestKey;
    DDCOLORKEY mDestKey;
    // The runs a keyed blit from this surface copies; dropped whenever the
    // pixels may change.
    KeyRunTable mKeyRuns;
    bool mLocked;
    RECT mLockedRect;
    HDC mDC;
    int mEpoch;
    SoftClipper* mClipper;
    SoftPalette* mPalette;
    SoftSurface* mBackBuffer;
    std::unique_ptr<SdlPresenter> mPresenter;
    HWND mScreenWindow;
    // Serialises the presentation of one primary between threads.
    std::mutex mPresentMutex;
    // Parts copied into the windowed primary by asynchronous blits, shown
    // with the next blit that is not, and the rectangle that holds them.
    std::vector<RECT> mUnshownParts;
    RECT mUnshownBounds = {0, 0, 0, 0};
};
