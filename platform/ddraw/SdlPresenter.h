// Shows a primary surface's pixels in an SDL window: the frame goes into a
// streaming texture that the renderer scales into the window with
// letterboxing (which also maps mouse positions back to frame coordinates).
// Where OpenGL would only be a software rasteriser and the window is the
// frame's size, the rows that changed are copied into the window's own
// surface instead.
#pragma once

#include <SDL.h>

#include <atomic>
#include <vector>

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
    // The same for a frame known to differ from the last one presented only
    // in the parts given (within the rectangle).
    void PresentParts(const BYTE* pixels, int pitch, const SurfaceFormat& format, const RECT& rect,
                      const std::vector<RECT>& parts);
    HWND Window() const { return mWindow; }
    int FrameWidth() const { return mFrameWidth; }
    int FrameHeight() const { return mFrameHeight; }

private:
    bool EnsureRenderer(const SurfaceFormat& format);
    // Chooses the way to present on the first frame; false while the window
    // is not there yet.
    bool ChooseWay();
    void PresentFrame(const BYTE* pixels, int pitch, const SurfaceFormat& format, const RECT& rect,
                      const std::vector<RECT>* parts);
    // Parts null: the changed rows are found by comparing with the last frame.
    bool PresentToWindowSurface(const BYTE* pixels, int pitch, const SurfaceFormat& format,
                                const std::vector<RECT>* parts);
    static int NoteWindowEvent(void* presenter, SDL_Event* event);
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
    bool mSoftware;
    bool mChoiceMade;
    // The frame as last shown through the window surface, and whether the
    // window must be shown whole again (it was exposed or resized).
    std::vector<BYTE> mShown;
    SDL_Window* mShownWindow;
    Uint32 mShownFormat;
    std::atomic<bool> mWindowDamaged;
};
