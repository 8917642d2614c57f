#include "platform/ddraw/SdlPresenter.h"

#include "platform/ddraw/DDrawGlobals.h"
#include "platform/ddraw/WindowLink.h"

namespace {

Uint32 SdlFormatOf(const SurfaceFormat& format)
{
    if (format.bitsPerPixel == 16)
        return format.greenMask == 0x07E0 ? SDL_PIXELFORMAT_RGB565
               : format.alphaMask      ? SDL_PIXELFORMAT_ARGB4444
                                       : SDL_PIXELFORMAT_RGB555;
    if (format.bitsPerPixel == 24)
        return SDL_PIXELFORMAT_RGB24;
    if (format.bitsPerPixel == 32)
        return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_UNKNOWN;
}

}  // namespace

SdlPresenter::SdlPresenter()
    : mWindow(nullptr),
      mFrameWidth(0),
      mFrameHeight(0),
      mSdlWindow(nullptr),
      mSdlWindowId(0),
      mRenderer(nullptr),
      mTexture(nullptr),
      mTextureFormat(SDL_PIXELFORMAT_UNKNOWN),
      mRenderThread(0),
      mPendingFullUpload(false)
{
}

SdlPresenter::~SdlPresenter() { DropRenderer(); }

void SdlPresenter::SetTarget(HWND window, int frameWidth, int frameHeight)
{
    if (window == mWindow && frameWidth == mFrameWidth && frameHeight == mFrameHeight)
        return;
    DropRenderer();
    mWindow = window;
    mFrameWidth = frameWidth;
    mFrameHeight = frameHeight;
}

bool SdlPresenter::RendererStillValid() const
{
    // The window module may have destroyed the window (and with it the
    // renderer) behind our back when the program re-created its window.
    return mSdlWindow && SDL_GetWindowFromID(mSdlWindowId) == mSdlWindow &&
           SDL_GetRenderer(mSdlWindow) == mRenderer;
}

void SdlPresenter::DropRenderer()
{
    if (mRenderer && RendererStillValid() && SDL_ThreadID() == mRenderThread) {
        if (mTexture)
            SDL_DestroyTexture(mTexture);
        SDL_DestroyRenderer(mRenderer);
    }
    if (mWindow && mSdlWindow)
        WindowLink::SetClientScaling(mWindow, 0, 0);
    mTexture = nullptr;
    mRenderer = nullptr;
    mSdlWindow = nullptr;
    mSdlWindowId = 0;
    mTextureFormat = SDL_PIXELFORMAT_UNKNOWN;
}

bool SdlPresenter::EnsureRenderer(const SurfaceFormat& format)
{
    if (mRenderer && !RendererStillValid()) {
        mTexture = nullptr;
        mRenderer = nullptr;
        mSdlWindow = nullptr;
    }
    if (!mRenderer) {
        mSdlWindow = WindowLink::SdlWindowOf(mWindow);
        if (!mSdlWindow || mFrameWidth <= 0 || mFrameHeight <= 0)
            return false;
        mSdlWindowId = SDL_GetWindowID(mSdlWindow);
        mRenderer = SDL_GetRenderer(mSdlWindow);
        if (!mRenderer)
            mRenderer = SDL_CreateRenderer(mSdlWindow, -1, 0);
        if (!mRenderer)
            mRenderer = SDL_CreateRenderer(mSdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!mRenderer) {
            mSdlWindow = nullptr;
            return false;
        }
        mRenderThread = SDL_ThreadID();
        SDL_RenderSetLogicalSize(mRenderer, mFrameWidth, mFrameHeight);
        WindowLink::SetClientScaling(mWindow, mFrameWidth, mFrameHeight);
        mPendingFullUpload = true;
    }
    const Uint32 wanted = SdlFormatOf(format);
    if (wanted == SDL_PIXELFORMAT_UNKNOWN)
        return false;
    if (!mTexture || mTextureFormat != wanted) {
        if (mTexture)
            SDL_DestroyTexture(mTexture);
        mTexture = SDL_CreateTexture(mRenderer, wanted, SDL_TEXTUREACCESS_STREAMING, mFrameWidth,
                                     mFrameHeight);
        mTextureFormat = mTexture ? wanted : Uint32(SDL_PIXELFORMAT_UNKNOWN);
        mPendingFullUpload = true;
    }
    return mTexture != nullptr;
}

void SdlPresenter::Present(const BYTE* pixels, int pitch, const SurfaceFormat& format,
                           const RECT& rect)
{
    if (mRenderer && SDL_ThreadID() != mRenderThread) {
        mPendingFullUpload = true;
        return;
    }
    if (!EnsureRenderer(format))
        return;
    SDL_Rect area = {int(rect.left), int(rect.top), int(rect.right - rect.left),
                     int(rect.bottom - rect.top)};
    if (mPendingFullUpload)
        area = {0, 0, mFrameWidth, mFrameHeight};
    SDL_Rect frame = {0, 0, mFrameWidth, mFrameHeight};
    SDL_Rect upload;
    if (SDL_IntersectRect(&area, &frame, &upload)) {
        const BYTE* first = pixels + upload.y * pitch + upload.x * format.BytesPerPixel();
        SDL_UpdateTexture(mTexture, &upload, first, pitch);
    }
    mPendingFullUpload = false;
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
    DDrawGlobals::Get().presentCount++;
}
