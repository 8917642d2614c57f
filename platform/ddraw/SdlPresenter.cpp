/*
 * Shows finished frames in a window by one of two ways, chosen on the first frame that finds a
 * window. The software way copies changed areas into the window's own surface; the other, also the
 * fallback when that surface does not fit, uploads to a streaming texture and draws it through an
 * SDL renderer. SetTarget must name the window and frame size before a frame can appear. Both ways
 * share the pending-full-upload flag and the owning thread: once that thread is set, frames from
 * other threads are not shown.
 */
#include "platform/ddraw/SdlPresenter.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDrawGlobals.h"
#include "platform/ddraw/RendererChoice.h"
#include "platform/ddraw/WindowLink.h"

namespace {

// Changed rows closer than this are sent to the X server as one band.
const int kBandJoinRows = 16;
const size_t kMaxBands = 8;

// The 16-bit layouts are told apart by their masks: green 0x07E0 means 5-6-5, otherwise an alpha
// mask means 4-4-4-4, and what remains is 5-5-5. Depths not listed, such as 8 bits, give UNKNOWN,
// on which both ways of presenting refuse the frame.
Uint32 SdlFormatOf(const SurfaceFormat& format)
{
    if (format.bitsPerPixel == 16)
        return format.greenMask == 0x07E0 ? SDL_PIXELFORMAT_RGB565
               : format.alphaMask         ? SDL_PIXELFORMAT_ARGB4444
                                          : SDL_PIXELFORMAT_RGB555;
    if (format.bitsPerPixel == 24)
        return SDL_PIXELFORMAT_RGB24;
    if (format.bitsPerPixel == 32)
        return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_UNKNOWN;
}

// Converts one band of the frame into the window's surface.
bool BlitBand(const BYTE* pixels, int pitch, const SurfaceFormat& format, Uint32 sdlFormat,
              const SDL_Rect& band, SDL_Surface* target)
{
    const BYTE* first = pixels + size_t(band.y) * pitch + size_t(band.x) * format.BytesPerPixel();
    // Wraps the caller's pixels without copying them, so they must outlive the blit; freeing the
    // wrapper leaves them alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<BYTE*>(first), band.w, band.h, format.bitsPerPixel, pitch, sdlFormat);
    if (!source)
        return false;
    // Formats with alpha would otherwise be blended with the old window contents instead of
    // replacing them.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // SDL writes the clipped rectangle back into its argument, hence the copy of band.
    SDL_Rect at = band;
    SDL_BlitSurface(source, nullptr, target, &at);
    SDL_FreeSurface(source);
    return true;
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
      mPendingFullUpload(false),
      mSoftware(false),
      mChoiceMade(false),
      mShownWindow(nullptr),
      mShownFormat(SDL_PIXELFORMAT_UNKNOWN),
      mWindowDamaged(false)
{
}

SdlPresenter::~SdlPresenter()
{
    // A non-null mShownWindow also means that the event watch is installed. SDL holds this
    // object's address for it, so the watch has to go before the object does.
    if (mShownWindow)
        SDL_DelEventWatch(&SdlPresenter::NoteWindowEvent, this);
    DropRenderer();
}

// Window contents may be lost on events such as an expose or a resize, so the next frame is sent
// whole; a mere move keeps them. The flag is all that is touched here, since SDL may call a watch
// from another thread.
int SdlPresenter::NoteWindowEvent(void* presenter, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event != SDL_WINDOWEVENT_MOVED)
        static_cast<SdlPresenter*>(presenter)->mWindowDamaged = true;
    return 0;
}

void SdlPresenter::SetTarget(HWND window, int frameWidth, int frameHeight)
{
    if (window == mWindow && frameWidth == mFrameWidth && frameHeight == mFrameHeight)
        return;
    // Must run before mWindow changes, because it resets the client scaling of the old window.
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
    // A window that is gone took its renderer and textures with it, so destroying them again would
    // touch freed memory. In that case, or on a thread other than the renderer's, the handles are
    // only forgotten.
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
    // Forgotten, not destroyed: these handles died with the old window. The null texture forces a
    // new one below.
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
        // SDL allows one renderer per window, so an existing one is reused. This is also how the
        // renderer that RendererChoice created and kept is picked up.
        mRenderer = SDL_GetRenderer(mSdlWindow);
        if (!mRenderer)
            mRenderer = SDL_CreateRenderer(mSdlWindow, -1, mSoftware ? SDL_RENDERER_SOFTWARE : 0);
        if (!mRenderer)
            mRenderer = SDL_CreateRenderer(mSdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!mRenderer) {
            mSdlWindow = nullptr;
            return false;
        }
        mRenderThread = SDL_ThreadID();
        SDL_RenderSetLogicalSize(mRenderer, mFrameWidth, mFrameHeight);
        WindowLink::SetClientScaling(mWindow, mFrameWidth, mFrameHeight);
        // A new renderer's texture holds nothing yet, so the changed rectangle alone would not be
        // enough.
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
    PresentFrame(pixels, pitch, format, rect, nullptr);
}

void SdlPresenter::PresentParts(const BYTE* pixels, int pitch, const SurfaceFormat& format,
                                const RECT& rect, const std::vector<RECT>& parts)
{
    PresentFrame(pixels, pitch, format, rect, &parts);
}

// Leaves the choice open while the window does not exist yet, so the next frame tries again. Once
// made, it holds for this presenter's lifetime, even if the target changes.
bool SdlPresenter::ChooseWay()
{
    if (mChoiceMade)
        return true;
    SDL_Window* window = WindowLink::SdlWindowOf(mWindow);
    if (!window)
        return false;
    SDL_Renderer* accelerated = nullptr;
    mSoftware = RendererChoice::PresentInSoftware(window, &accelerated);
    mChoiceMade = true;
    return true;
}

// rect serves only the renderer way and parts only the window surface. Null parts mean that the
// changes are unknown and have to be found by comparing rows.
void SdlPresenter::PresentFrame(const BYTE* pixels, int pitch, const SurfaceFormat& format,
                                const RECT& rect, const std::vector<RECT>* parts)
{
    if ((mRenderer || mShownWindow) && SDL_ThreadID() != mRenderThread) {
        // The changed area of this dropped frame is not kept, so the next frame from the owning
        // thread has to cover everything.
        mPendingFullUpload = true;
        return;
    }
    if (!ChooseWay())
        return;
    if (mSoftware && PresentToWindowSurface(pixels, pitch, format, parts))
        return;
    if (!EnsureRenderer(format))
        return;
    SDL_Rect area = {int(rect.left), int(rect.top), int(rect.right - rect.left),
                     int(rect.bottom - rect.top)};
    if (mPendingFullUpload)
        area = {0, 0, mFrameWidth, mFrameHeight};
    SDL_Rect frame = {0, 0, mFrameWidth, mFrameHeight};
    SDL_Rect upload;
    // Clipping keeps the read inside the frame and the write inside the texture. With an empty
    // overlap nothing is uploaded, but the existing texture is still shown again.
    if (SDL_IntersectRect(&area, &frame, &upload)) {
        const BYTE* first = pixels + upload.y * pitch + upload.x * format.BytesPerPixel();
        SDL_UpdateTexture(mTexture, &upload, first, pitch);
    }
    mPendingFullUpload = false;
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    // The back buffer is undefined after a present, and the letterbox bars are not covered by the
    // texture.
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
    DDrawGlobals::Get().presentCount++;
}

// Copies the parts that changed since the last frame into the window's
// surface and shows just those; false when the window surface cannot take
// the frame as it is (another size: the renderer letterboxes).
bool SdlPresenter::PresentToWindowSurface(const BYTE* pixels, int pitch,
                                          const SurfaceFormat& format,
                                          const std::vector<RECT>* parts)
{
    SDL_Window* window = WindowLink::SdlWindowOf(mWindow);
    const Uint32 sdlFormat = SdlFormatOf(format);
    if (!window || sdlFormat == SDL_PIXELFORMAT_UNKNOWN || mFrameWidth <= 0 || mFrameHeight <= 0)
        return false;
    // Asked for again on each frame, because SDL invalidates the surface when the window changes
    // size.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || target->w != mFrameWidth || target->h != mFrameHeight)
        return false;
    if (!mShownWindow) {
        SDL_AddEventWatch(&SdlPresenter::NoteWindowEvent, this);
        mRenderThread = SDL_ThreadID();
    }
    const int pixelBytes = format.BytesPerPixel();
    const int rowBytes = mFrameWidth * pixelBytes;
    // When the window's surface has the frame's own layout it already holds
    // what is shown: rows are compared with it and copied straight in,
    // without a copy of our own.
    const bool direct = target->format->format == sdlFormat && target->pitch >= rowBytes;
    const size_t frameBytes = direct ? 0 : size_t(rowBytes) * size_t(mFrameHeight);
    // exchange reads and clears the damage in one step, so an event arriving later still counts
    // for the next frame. If a full upload is pending, the flag is not read and stays set for that
    // next frame.
    const bool whole = mPendingFullUpload || mWindowDamaged.exchange(false) ||
                       window != mShownWindow || sdlFormat != mShownFormat ||
                       mShown.size() != frameBytes;
    if (mShown.size() != frameBytes) {
        mShown.resize(frameBytes);
        mShown.shrink_to_fit();
    }
    mShownWindow = window;
    mShownFormat = sdlFormat;
    mPendingFullUpload = false;
    BYTE* const shownPixels = direct ? static_cast<BYTE*>(target->pixels) : mShown.data();
    const size_t shownPitch = direct ? size_t(target->pitch) : size_t(rowBytes);

    std::vector<SDL_Rect> bands;
    if (whole) {
        bands.push_back({0, 0, mFrameWidth, mFrameHeight});
    } else if (parts) {
        // The listed parts are taken as they are, with no comparison: a change the caller leaves
        // out stays invisible until something else redraws it.
        const SDL_Rect frame = {0, 0, mFrameWidth, mFrameHeight};
        for (const RECT& part : *parts) {
            const SDL_Rect area = {int(part.left), int(part.top), int(part.right - part.left),
                                   int(part.bottom - part.top)};
            SDL_Rect band;
            if (SDL_IntersectRect(&area, &frame, &band))
                bands.push_back(band);
        }
    } else {
        for (int y = 0; y < mFrameHeight; ++y) {
            const BYTE* row = pixels + size_t(y) * pitch;
            if (std::memcmp(row, shownPixels + size_t(y) * shownPitch, rowBytes) == 0)
                continue;
            SDL_Rect* last = bands.empty() ? nullptr : &bands.back();
            // With a band over rows 10 and 11, a change in row 27 leaves a gap of 15 and stretches
            // it to height 18; row 28 would start a new band. At kMaxBands the last band grows
            // whatever the gap.
            if (last && (y - (last->y + last->h) < kBandJoinRows || bands.size() == kMaxBands))
                last->h = y + 1 - last->y;
            else
                bands.push_back({0, y, mFrameWidth, 1});
        }
    }
    for (const SDL_Rect& band : bands) {
        if (!direct && !BlitBand(pixels, pitch, format, sdlFormat, band, target))
            return false;
        // In the direct case this copy is what changes the window's surface; otherwise it brings
        // mShown up to date for the next comparison.
        const size_t offset = size_t(band.x) * pixelBytes;
        for (int y = band.y; y < band.y + band.h; ++y)
            std::memcpy(shownPixels + size_t(y) * shownPitch + offset,
                        pixels + size_t(y) * pitch + offset, size_t(band.w) * pixelBytes);
    }
    // An unchanged frame sends nothing to the window but still counts as presented.
    if (!bands.empty())
        SDL_UpdateWindowSurfaceRects(window, bands.data(), int(bands.size()));
    DDrawGlobals::Get().presentCount++;
    return true;
}
