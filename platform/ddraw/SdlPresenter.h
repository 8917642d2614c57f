// Shows a primary surface's pixels in an SDL window: the frame goes into a
// streaming texture that the renderer scales into the window with
// letterboxing (which also maps mouse positions back to frame coordinates).
#pragma once

#include <SDL.h>

#include "platform/ddraw/SurfaceFormat.h"

class SdlPresenter {
public:
    SdlPresenter();
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // Target window and the size of the frame shown in it.
    void SetTarget(HWND window, int frameWidth, int frameHeight);
    // Uploads the frame rectangle (frame coordinates) of pixels laid out as
    // the format says and shows the frame. Only the thread that first
    // presented draws; other threads' changes are shown with the next
    // presentation of that thread.
    void Present(const BYTE* pixels, int pitch, const SurfaceFormat& format, const RECT& rect);
    HWND Window() const { return mWindow; }
    int FrameWidth() const { return mFrameWidth; }
    int FrameHeight() const { return mFrameHeight; }

private:
    bool EnsureRenderer(const SurfaceFormat& format);
    void DropRenderer();
    bool RendererStillValid() const;

    HWND mWindow;
    int mFrameWidth;
    int mFrameHeight;
    SDL_Window* mSdlWindow;
    Uint32 mSdlWindowId;
    SDL_Renderer* mRenderer;
    SDL_Texture* mTexture;
    Uint32 mTextureFormat;
    SDL_threadID mRenderThread;
    bool mPendingFullUpload;
};
