// The program's one display: the DirectDraw objects, the screen image all
// drawing lands in, presentation of finished frames and the software cursor.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "framework/core/CriticalSection.h"
#include "framework/media/NativeDisplay.h"
#include "platform/ddraw/DDraw.h"

namespace Vell {

class VellAppBase;
class D3DInterface;
class D3DTester;
class DDImage;
class Image;
class MemoryImage;
class Rect;

class DDInterface : public NativeDisplay {
public:
    enum {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7
    };

    explicit DDInterface(VellAppBase* app);
    ~DDInterface() override;

    int Init(HWND window, bool windowed);
    static std::string ResultName(int result);
    bool ReportDXError(HRESULT result, const std::string& context);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** surface);
    DDImage* GetScreenImage();
    // Presents only these parts of the frame (frame coordinates), which hold
    // all that changed since the last present; the whole where parts cannot
    // be shown alone.
    bool RedrawParts(const std::vector<Rect>& parts);
    // The screen image still holds the last frame when the next is drawn: it
    // is a surface of its own, copied out to present, not flipped away.
    bool KeepsFramesBetweenPresents() const { return !mVideoOnlyDraw && !mIs3D; }
    void RecreateScreenImage(bool useVideoMemory);
    bool RunHardwareTest(HWND window);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void ReleaseTexture(MemoryImage* image);
    void ReleaseAll();
    bool Redraw(Rect* rect = nullptr);

    // Software cursor.
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);
    void DrawCursor(IDirectDrawSurface* target, bool screenCoords);
    void RestoreCursorArea(IDirectDrawSurface* target, bool screenCoords);
    void MoveCursor(IDirectDrawSurface* target, bool screenCoords, int x, int y);

    VellAppBase* mApp;
    D3DInterface* mD3DInterface;  // the Direct3D renderer, owned
    D3DTester* mD3DTester;        // the one 3D decision's self-test, kept once made
    bool mIs3D;
    CriticalSection mCritSect;
    volatile bool mInRedraw;
    IDirectDraw* mDD;
    IDirectDraw7* mDD7;
    IDirectDrawSurface* mPrimarySurface;
    IDirectDrawSurface* mSecondarySurface;  // back buffer (full screen) or video-memory screen
    IDirectDrawSurface* mDrawSurface;
    int mWidth;
    int mHeight;
    int mFullscreenBits;
    int mRefreshRate;
    int mMillisecondsPerFrame;
    int mScanLineFailCount;
    int* mRedAddTable;
    int* mGreenAddTable;
    int* mBlueAddTable;
    DWORD mRedConvTable[256];
    DWORD mGreenConvTable[256];
    DWORD mBlueConvTable[256];
    bool mInitialized;
    HWND mHWnd;
    bool mIsWindowed;
    DDImage* mScreenImage;
    std::set<DDImage*> mDDImageSet;
    bool mVideoOnlyDraw;  // the screen image wraps the back surface
    int mCursorWidth;
    int mCursorHeight;
    int mCursorX;
    int mCursorY;
    int mCursorDrawnX;
    int mCursorDrawnY;
    Image* mCursorImage;
    bool mHasOldCursorArea;
    IDirectDrawSurface* mOldCursorArea;
    IDirectDrawSurface* mNewCursorArea;
    DDImage* mOldCursorAreaImage;
    DDImage* mNewCursorAreaImage;
    std::string mErrorString;

private:
    DDSURFACEDESC2 DrawSurfaceDesc() const;
    int AttachClipper(const char* context);
    int CreateWindowedSurfaces();
    int CreateFullScreenSurfaces();
    void ReadRefreshRate();
    int CreateCursorAreas();
    int ReadPixelFormat();
    static void ReleaseSurface(IDirectDrawSurface*& surface);
    POINT ClientOrigin() const;
    bool PresentWindowed(RECT& source, RECT& dest, DDBLTFX& fx);
    bool PresentFullScreen(RECT& source, RECT& dest, DDBLTFX& fx);
    bool SplitBlit(RECT& source, RECT& dest, DDBLTFX& fx, HRESULT* result);
    // Cursor helpers: the cursor area around a position, and the rectangle
    // on a target addressed in client or screen coordinates.
    RECT CursorArea(int x, int y) const;
    RECT OnTarget(const RECT& area, bool screenCoords) const;
    static RECT InWorkArea(const RECT& area, int x, int y);
    bool SaveUnder(IDirectDrawSurface* target, RECT targetRect, RECT workRect,
                   IDirectDrawSurface* workArea);
    void DrawCursorInto(DDImage* image, int x, int y);

    typedef HRESULT(WINAPI* DirectDrawCreateFunc)(GUID*, IDirectDraw**, IUnknown*);
    typedef HRESULT(WINAPI* DirectDrawCreateExFunc)(GUID*, LPVOID*, REFIID, IUnknown*);

    DirectDrawCreateFunc mDirectDrawCreate;
    DirectDrawCreateExFunc mDirectDrawCreateEx;
};

}  // namespace Vell
