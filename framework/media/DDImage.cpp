// DDImage: the life of its surface (creation from the 32-bit pixels with a
// colour key, counted locks, release and reading back) and the rule that
// sends each drawing call to the surface or to the software routines.
#include "framework/media/DDImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/CriticalSection.h"
#include "framework/media/Color.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/DDInterface.h"
#include "framework/media/PixelMath.h"
#include "framework/media/Rect.h"

namespace Vell {

namespace {

const DWORD kSkippedKeyWord = 0x0000FFFF;
const int kKeySet16Words = 2048;    // 65536 bits
const int kKeySet32Words = 524288;  // 2^24 bits

// The 32-bit pixel p in the surface's layout: the top bits of each channel.
DWORD ToNative(DWORD p, const DDInterface& display, const DWORD mask[3])
{
    // In a 5-6-5 layout red has 5 bits at shift 11: 0xFFFF0000 >> 19 is 0x1FFF, << 11 is 0xFFF800,
    // and the mask 0xF800 removes the alpha bits that came along.
    const DWORD red = ((p >> (24 - display.mRedBits)) << display.mRedShift) & mask[0];
    const DWORD green = ((p >> (16 - display.mGreenBits)) << display.mGreenShift) & mask[1];
    const DWORD blue = ((p >> (8 - display.mBlueBits)) << display.mBlueShift) & mask[2];
    return red | green | blue;
}

// Gives -1 when all 32 bits are set, meaning that every value covered by the word is taken.
int LowestClearBit(DWORD word)
{
    for (int bit = 0; bit < 32; ++bit)
        if (!(word & (1u << bit)))
            return bit;
    return -1;
}

}  // namespace

// The image registers itself with the display here and the destructor takes it off again, so the
// display does not keep a pointer to a dead image. A null display is allowed, but GenerateSurface
// then refuses to make a surface.
DDImage::DDImage(DDInterface* display)
    : MemoryImage(display ? display->mApp : nullptr),
      mDDInterface(display),
      mSurface(nullptr),
      mBound(false),
      mNoDirectAccess(false),
      mUseVideoMemory(false),
      mWantSurface(false),
      mLockCount(0)
{
    mKind = ImageKind::Surface;
    std::memset(&mLockedSurfaceDesc, 0, sizeof(mLockedSurfaceDesc));
    if (mDDInterface)
        mDDInterface->AddDDImage(this);
}

DDImage::~DDImage()
{
    // Released without a read-back, since the pixels are no longer wanted. For a surface passed to
    // SetSurface this gives back the reference taken there.
    if (mSurface)
        mSurface->Release();
    mSurface = nullptr;
    if (mDDInterface)
        mDDInterface->RemoveDDImage(this);
}

// True only for the image that wraps the surface the 3D renderer draws on. Drawing calls then go
// to mD3DInterface, and LockSurface and UnlockSurface refuse to work.
bool DDImage::IsDrawSurfaceIn3D()
{
    return mDDInterface && mDDInterface->mIs3D && mSurface &&
           mSurface == mDDInterface->mDrawSurface;
}

// Software drawing goes straight to the surface only for opaque images in 2D mode. The answer is
// only as fresh as HasAlpha and HasTrans, which ScanTransparency brings up to date.
bool DDImage::SurfaceEligible() const
{
    return !HasAlpha && !HasTrans && !(mDDInterface && mDDInterface->mIs3D);
}

bool DDImage::IsCursorWorkImage() const
{
    return mDDInterface &&
           (this == mDDInterface->mOldCursorAreaImage || this == mDDInterface->mNewCursorAreaImage);
}

// ---------------------------------------------------------------------------
// Surface life
// ---------------------------------------------------------------------------
IDirectDrawSurface* DDImage::GetSurface()
{
    if (!mSurface)
        GenerateSurface();
    return mSurface;
}

// Locks are counted: only the first reaches DirectDraw, and nested ones share mLockedSurfaceDesc.
// Each true result needs one UnlockSurface; after false the count is unchanged and nothing has to
// be undone.
bool DDImage::LockSurface()
{
    if (IsDrawSurfaceIn3D())
        return false;
    if (mLockCount == 0) {
        std::memset(&mLockedSurfaceDesc, 0, sizeof(mLockedSurfaceDesc));
        mLockedSurfaceDesc.dwSize = sizeof(mLockedSurfaceDesc);
        // If the surface has yet to be made, GenerateSurface runs a complete lock and unlock of
        // its own on the same counter and descriptor. The count is back at 0 before the outer lock
        // below.
        IDirectDrawSurface* surface = GetSurface();
        if (!surface || FAILED(surface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr))) {
            mLockedSurfaceDesc.lpSurface = nullptr;
            return false;
        }
    }
    mLockCount++;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (IsDrawSurfaceIn3D())
        return false;
    // More unlocks than locks (a re-lock that failed reset the count) change
    // nothing.
    if (mLockCount <= 0)
        return false;
    mLockCount--;
    // Only the last unlock reaches DirectDraw. Clearing lpSurface keeps the pointer from being
    // used once it is no longer valid.
    if (mLockCount == 0 && mSurface) {
        mSurface->Unlock(nullptr);
        mLockedSurfaceDesc.lpSurface = nullptr;
    }
    return true;
}

// Attaches a surface made elsewhere and takes its size. mBound then makes ReleaseBits,
// FreeAllCaches and FreeNativeCaches return at once, because this image could not rebuild such a
// surface from its own pixels.
void DDImage::SetSurface(IDirectDrawSurface* surface)
{
    mBound = true;
    // The new reference is taken before the old one is released, so passing the surface already
    // held cannot destroy it in between.
    if (surface)
        surface->AddRef();
    // A surface held before would otherwise never be released.
    if (mSurface)
        mSurface->Release();
    mSurface = surface;
    mLockCount = 0;
    if (surface) {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        // If the description cannot be had, the image keeps its earlier size.
        if (SUCCEEDED(surface->GetSurfaceDesc(&desc))) {
            mWidth = int(desc.dwWidth);
            mHeight = int(desc.dwHeight);
        }
    }
    mNoDirectAccess = false;
}

// Lets go of the surface but keeps the picture: if no bits, palette or texture grid hold it, the
// pixels are read back first. Use DropSurfaceUnread when the surface's contents are out of date.
void DDImage::ReleaseSurface()
{
    if (!mSurface)
        return;
    if (!mBits && !mPalette && !mTextureGrid)
        GetBits();
    // One call is enough whatever the count, because nested locks never reached DirectDraw.
    if (mLockCount > 0)
        mSurface->Unlock(nullptr);
    mLockCount = 0;
    mLockedSurfaceDesc.lpSurface = nullptr;
    mSurface->Release();
    mSurface = nullptr;
}

// For surfaces whose contents are undefined or older than the memory pixels, as after a failed
// fill or in OnBitsChanged. Calling ReleaseSurface there could read those contents back as if they
// were the picture.
void DDImage::DropSurfaceUnread()
{
    if (!mSurface)
        return;
    if (mLockCount > 0)
        mSurface->Unlock(nullptr);
    mLockCount = 0;
    mLockedSurfaceDesc.lpSurface = nullptr;
    mSurface->Release();
    mSurface = nullptr;
}

// After a draw the surface holds the newest pixels, so the memory forms are stale and must go. The
// next GetBits then reads the surface back. Call it only when something was really drawn, as
// otherwise valid pixels would be thrown away.
void DDImage::DeleteMemoryCopies()
{
    // Every surface draw ends here; after the first nothing is left to free.
    if (!mBits && !NativeAlpha && !mKeyedNative16 && !RLAlpha && !RLAdditive && !mKeyedRuns &&
        !mKeyedRunsChecked && !mPalette && !mIndices)
        return;
    FreeBits();
    FreeDerivedCaches();
    FreePaletteForm();
}

// Makes the surface from the memory pixels; an existing one is kept as it is. Pictures with
// HasAlpha are turned down because a colour key can only mark a pixel as shown or skipped, not as
// partly transparent.
bool DDImage::GenerateSurface()
{
    if (mSurface)
        return true;
    if (!mDDInterface)
        return false;
    ScanTransparency();
    if (HasAlpha)
        return false;
    // Remembered even if the creation below fails, so ReleaseBits and ReapplyStorageFlags will try
    // again later.
    mWantSurface = true;
    // The two pixel writers read mBits only, so a picture held in palette form has to be expanded
    // first.
    if (mPalette)
        GetBits();

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    // No pixel format is requested, so DirectDraw uses the display's own. That is why the fill
    // below asks the locked surface for its depth and masks.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = DWORD(mWidth);
    desc.dwHeight = DWORD(mHeight);
    desc.ddsCaps.dwCaps = mUseVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

    CriticalSectionLock lock(mDDInterface->mCritSect);
    if (FAILED(mDDInterface->CreateSurface(&desc, &mSurface))) {
        mSurface = nullptr;
        return false;
    }
    if (!LockSurface()) {
        // A surface that cannot be filled would hold undefined pixels.
        DropSurfaceUnread();
        return false;
    }
    WritePixelsToSurface();
    UnlockSurface();
    return true;
}

// Needs the surface locked, as depth and masks come from mLockedSurfaceDesc. At depths other than
// 16 and 32 bits nothing is written.
void DDImage::WritePixelsToSurface()
{
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const DWORD mask[3] = {desc.ddpfPixelFormat.dwRBitMask, desc.ddpfPixelFormat.dwGBitMask,
                           desc.ddpfPixelFormat.dwBBitMask};
    if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
        WritePixels16(mask);
    else if (desc.ddpfPixelFormat.dwRGBBitCount == 32)
        WritePixels32(mask);
}

// Converts all pixels, picks a colour key that no opaque pixel uses, writes that key in place of
// the transparent pixels and sets it as the source key. Blits that use the source key then skip
// exactly those pixels.
void DDImage::WritePixels16(const DWORD mask[3])
{
    BYTE* surfaceBits = static_cast<BYTE*>(mLockedSurfaceDesc.lpSurface);
    const LONG pitch = mLockedSurfaceDesc.lPitch;
    const size_t count = PixelCount(mWidth, mHeight);
    DWORD key = 0;
    if (surfaceBits && mBits) {
        std::vector<WORD> converted(count);
        bool keyFound = false;
        for (size_t i = 0; i < count; ++i) {
            converted[i] = WORD(ToNative(mBits[i], *mDDInterface, mask));
            // The first pixel that is not fully opaque proposes the key, in converted form because
            // the blitter compares 16-bit values.
            if (!keyFound && AlphaOf(mBits[i]) < 255) {
                key = converted[i];
                keyFound = true;
            }
        }
        if (HasTrans) {
            // Transparent 0x00000000 and opaque 0xFF000000 both convert to 0. With 0 as the key
            // the black parts would vanish as well, so another value is needed.
            bool clash = false;
            for (size_t i = 0; i < count && !clash; ++i)
                clash = AlphaOf(mBits[i]) == 255 && converted[i] == key;
            if (clash) {
                // One bit per possible 16-bit value: value >> 5 selects the word and value & 31
                // the bit. Value 100 is bit 4 of word 3.
                std::vector<DWORD> used(kKeySet16Words, 0);
                for (size_t i = 0; i < count; ++i)
                    if (AlphaOf(mBits[i]) != 0)
                        used[converted[i] >> 5] |= 1u << (converted[i] & 31);
                // Every word with a free value replaces the key: the last wins.
                for (int word = 0; word < kKeySet16Words; ++word) {
                    if (used[word] == kSkippedKeyWord)
                        continue;
                    const int bit = LowestClearBit(used[word]);
                    if (bit >= 0)
                        key = DWORD(word * 32 + bit);
                }
            }
        }
        for (int y = 0; y < mHeight; ++y) {
            WORD* row = reinterpret_cast<WORD*>(surfaceBits + LONG(y) * pitch);
            const size_t base = size_t(y) * size_t(mWidth);
            for (int x = 0; x < mWidth; ++x) {
                // Anything below alpha 255 becomes the key, so edge pixels are either fully drawn
                // or skipped. Without HasTrans the converted colours are written whatever their
                // alpha.
                const bool transparent = HasTrans && AlphaOf(mBits[base + x]) < 255;
                row[x] = transparent ? WORD(key) : converted[base + x];
            }
        }
    }
    // The key is set even if there were no pixels to write; it is then 0.
    if (HasTrans) {
        DDCOLORKEY colorKey = {key, key};
        mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
    }
}

// The 32-bit counterpart of WritePixels16. It looks for a clash among the 24-bit colours and,
// unlike the 16-bit search, stops at the first word that yields a free value.
void DDImage::WritePixels32(const DWORD mask[3])
{
    BYTE* surfaceBits = static_cast<BYTE*>(mLockedSurfaceDesc.lpSurface);
    const LONG pitch = mLockedSurfaceDesc.lPitch;
    const size_t count = PixelCount(mWidth, mHeight);
    if (!surfaceBits || !mBits || !HasTrans) {
        if (surfaceBits && mBits)
            for (int y = 0; y < mHeight; ++y) {
                DWORD* row = reinterpret_cast<DWORD*>(surfaceBits + LONG(y) * pitch);
                const DWORD* source = mBits + size_t(y) * size_t(mWidth);
                for (int x = 0; x < mWidth; ++x)
                    row[x] = ToNative(source[x], *mDDInterface, mask);
            }
        if (HasTrans) {
            DDCOLORKEY colorKey = {0, 0};
            mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
        }
        return;
    }
    DWORD key = 0;
    for (size_t i = 0; i < count; ++i)
        if (AlphaOf(mBits[i]) < 255) {
            key = mBits[i];
            break;
        }
    bool clash = false;
    for (size_t i = 0; i < count && !clash; ++i)
        clash = AlphaOf(mBits[i]) == 255 && (mBits[i] & 0xFFFFFF) == key;
    if (clash) {
        // The table takes 524288 * 4 bytes, 2 MB, so it is built only once a clash has been found.
        std::vector<DWORD> used(kKeySet32Words, 0);
        for (size_t i = 0; i < count; ++i)
            if (AlphaOf(mBits[i]) != 0) {
                const DWORD value = mBits[i] & 0xFFFFFF;
                used[value >> 5] |= 1u << (value & 31);
            }
        for (int word = 0; word < kKeySet32Words; ++word) {
            if (used[word] == kSkippedKeyWord)
                continue;
            const int bit = LowestClearBit(used[word]);
            if (bit >= 0) {
                // With transparent 0x00000000 and opaque black as the only colours, just bit 0 of
                // word 0 is taken, so the lowest free bit is 1 and the key becomes 1.
                key = DWORD(word * 32 + bit);
                break;
            }
        }
    }
    for (int y = 0; y < mHeight; ++y) {
        DWORD* row = reinterpret_cast<DWORD*>(surfaceBits + LONG(y) * pitch);
        const DWORD* source = mBits + size_t(y) * size_t(mWidth);
        for (int x = 0; x < mWidth; ++x)
            row[x] = AlphaOf(source[x]) < 255 ? key : ToNative(source[x], *mDDInterface, mask);
    }
    DDCOLORKEY colorKey = {key, key};
    mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
}

// Prefers pixels already in memory, then the base class if there is no surface, and only then
// reads the surface back. Null means that the surface may not be read or could not be locked. The
// surface stays in place, so both copies agree until the next draw.
DWORD* DDImage::GetBits()
{
    if (mBits)
        return mBits;
    if (!mSurface)
        return MemoryImage::GetBits();
    if (mNoDirectAccess || !LockSurface())
        return nullptr;
    const DDSURFACEDESC& desc = mLockedSurfaceDesc;
    const BYTE* surfaceBits = static_cast<const BYTE*>(desc.lpSurface);
    if (!surfaceBits) {
        UnlockSurface();
        return nullptr;
    }
    DWORD* bits = AllocateBits(mWidth, mHeight);
    const bool sixteen = desc.ddpfPixelFormat.dwRGBBitCount == 16;
    const int shifts[3] = {mDDInterface->mRedShift, mDDInterface->mGreenShift,
                           mDDInterface->mBlueShift};
    const int widths[3] = {mDDInterface->mRedBits, mDDInterface->mGreenBits,
                           mDDInterface->mBlueBits};
    // Limited to the smaller of image and surface, so a size that differs from the surface's
    // cannot lead to reads past its end.
    const int rows = std::min<int>(mHeight, int(desc.dwHeight));
    const int columns = std::min<int>(mWidth, int(desc.dwWidth));
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = surfaceBits + LONG(y) * desc.lPitch;
        DWORD* out = bits + size_t(y) * size_t(mWidth);
        for (int x = 0; x < columns; ++x) {
            const DWORD v = sixteen ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                    : reinterpret_cast<const DWORD*>(row)[x];
            // The surface stores no alpha, so every pixel read back is opaque; transparency cannot
            // be recovered from these pixels.
            DWORD pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // In a 5-6-5 layout 0xF800 gives red 31 << 3 = 248 and the result 0xFFF80000. The
                // & 0xFF removes higher channels that the right shift leaves above the wanted one.
                const DWORD channel = ((v >> shifts[c]) << (8 - widths[c])) & 0xFF;
                pixel |= channel << (16 - 8 * c);
            }
            out[x] = pixel;
        }
    }
    mBits = bits;
    UnlockSurface();
    return mBits;
}

// ---------------------------------------------------------------------------
// Storage operations
// ---------------------------------------------------------------------------
void DDImage::ReleaseBits()
{
    if (mBound)
        return;
    mPurgeBits = true;
    ScanTransparency();
    if (mDDInterface && mDDInterface->mIs3D) {
        if (mSurface) {
            // Called before ReleaseSurface so that a current copy of the pixels is in memory even
            // when a palette or texture grid would make that method skip its read-back.
            GetBits();
            ReleaseSurface();
        }
        MemoryImage::ReleaseBits();
        return;
    }
    if (mWantSurface && GenerateSurface()) {
        FreeBits();
        FreePaletteForm();
        return;
    }
    MemoryImage::ReleaseBits();
}

void DDImage::FreeAllCaches()
{
    if (mBound)
        return;
    MemoryImage::FreeAllCaches();
    ReleaseSurface();
}

// Returns whether the picture now has a surface; false also when none was ever wanted.
bool DDImage::ReapplyStorageFlags()
{
    MemoryImage::ReapplyStorageFlags();
    if (mWantSurface)
        return GenerateSurface();
    return false;
}

void DDImage::OnBitsChanged()
{
    MemoryImage::OnBitsChanged();
    // The memory pixels are newer than the surface, so it is dropped unread and made again from
    // them when next asked for.
    DropSurfaceUnread();
}

// While a surface exists the flags stay as they were when it was made, since pixels read back from
// it are all opaque and would no longer show the transparency.
void DDImage::ScanTransparency()
{
    if (mSurface)
        return;
    MemoryImage::ScanTransparency();
}

void DDImage::FreeNativeCaches()
{
    if (mBound)
        return;
    MemoryImage::FreeNativeCaches();
    ReleaseSurface();
}

// Does not rescale: the old pixels are freed and OnBitsChanged drops the old surface, whose size
// would no longer match mWidth and mHeight.
void DDImage::SetSize(int width, int height)
{
    FreeBits();
    mWidth = width;
    mHeight = height;
    OnBitsChanged();
}

bool DDImage::Palletize()
{
    const bool done = MemoryImage::Palletize();
    // Only after success, when the palette form holds the picture. On failure the surface stays.
    if (done)
        ReleaseSurface();
    return done;
}

// A surface cannot change its kind of memory, so the pixels are fetched and the surface released.
// The next GetSurface creates one with the new setting.
void DDImage::SetUseVideoMemory(bool useVideoMemory)
{
    if (useVideoMemory == mUseVideoMemory)
        return;
    mUseVideoMemory = useVideoMemory;
    GetBits();
    ReleaseSurface();
}

// The key is worked out while GenerateSurface fills a new surface, so creating one is all it
// takes. If a surface exists already, its key is left alone.
void DDImage::SetColorKeyFromSurface()
{
    GenerateSurface();
}

// ---------------------------------------------------------------------------
// Routing
// ---------------------------------------------------------------------------
bool DDImage::FillPolygon(const Point* vertices, int count, const Rect& clipRect,
                          const Color& color, int drawMode, int tx, int ty, bool convex)
{
    // Only the Direct3D renderer fills polygons.
    if (!IsDrawSurfaceIn3D())
        return false;
    mDDInterface->mD3DInterface->FillPolygon(vertices, count, &clipRect, color, drawMode, tx, ty);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->FillRect(rect, color, drawMode);
        return;
    }
    ScanTransparency();
    if (!SurfaceEligible()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    bool drew = false;
    // Only modes 0 and 1 have a surface routine; with another mode nothing is drawn and the memory
    // copies stay valid.
    if (drawMode == 0)
        drew = SurfaceFillRect(rect, color);
    else if (drawMode == 1)
        drew = SurfaceFillRectAdditive(rect, color);
    if (drew)
        DeleteMemoryCopies();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (!SurfaceEligible()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // Horizontal and vertical lines become one-pixel-thick rectangles with both end points
    // included: from x 3 to 7 the width is 7 - 3 + 1 = 5. FillRect then does its own routing and
    // frees the memory copies.
    if (y1 == y2) {
        const int left = int(std::min(x1, x2));
        FillRect(Rect(left, int(y1), int(std::max(x1, x2)) - left + 1, int(y2 - y1 + 1.0)), color,
                 drawMode);
        return;
    }
    if (x1 == x2) {
        const int top = int(std::min(y1, y2));
        FillRect(Rect(int(x1), top, int(x2 - x1 + 1.0), int(std::max(y1, y2)) - top + 1), color,
                 drawMode);
        return;
    }
    ScanTransparency();
    bool drew = false;
    if (drawMode == 0)
        drew = SurfaceLine(x1, y1, x2, y2, color);
    else if (drawMode == 1)
        drew = SurfaceLineAdditive(x1, y1, x2, y2, color);
    if (drew)
        DeleteMemoryCopies();
}

void DDImage::DrawImage(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                        int drawMode)
{
    if (IsDrawSurfaceIn3D()) {
        // Opaque or keyed pictures already in a surface go by DirectDraw.
        DDImage* source = AsDDImage(image);
        // A plain blit can neither tint, add nor blend partial alpha, hence the conditions. All
        // other pictures go through the 3D renderer.
        if (source && source->mSurface && drawMode == 0 && color == Color::White &&
            !source->HasAlpha)
            HardwareBlit(source, x, y, srcRect);
        else
            mDDInterface->mD3DInterface->DrawImage(image, float(x), float(y), srcRect, color,
                                                   drawMode, false);
        return;
    }
    ScanTransparency();
    // Like SurfaceEligible, except that the two cursor work images are drawn on their surface even
    // in 3D mode.
    const bool onSurface =
        !HasAlpha && !HasTrans && (!(mDDInterface && mDDInterface->mIs3D) || IsCursorWorkImage());
    if (!onSurface) {
        MemoryImage::DrawImage(image, x, y, srcRect, color, drawMode);
        return;
    }
    bool drew = false;
    MemoryImage* source = AsMemoryImage(image);
    // Known keyed runs are tried first. If there are none or that blit fails, the general routine
    // draws the picture, and || keeps it from being drawn twice.
    if (drawMode == 0)
        drew = (source && source->mKeyedRuns &&
                BlitKnownKeyedRuns(*source, *source->mKeyedRuns, x, y, srcRect, color)) ||
               BlitToSurface(image, x, y, srcRect, color, false);
    else if (drawMode == 1)
        drew = SurfaceBlitAdditive(image, x, y, srcRect, color);
    if (drew)
        DeleteMemoryCopies();
}

void DDImage::DrawImageF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                         const Color& color, int drawMode)
{
    if (IsDrawSurfaceIn3D()) {
        DrawImageFIn3D(image, x, y, srcRect, clipRect, color, drawMode);
        return;
    }
    // In 2D a fractional position is handled as a rotation by 0, so routing and clean-up happen in
    // DrawImageRotated.
    DrawImageRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::DrawImageRotated(Image* image, float x, float y, const Rect& srcRect,
                               const Rect& clipRect, const Color& color, int drawMode, double angle,
                               float centerX, float centerY)
{
    // Checked ahead of all routing, so an image without direct access ignores the call in 3D mode
    // too.
    if (mNoDirectAccess)
        return;
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawImageRotated(image, x, y, &clipRect, color, drawMode,
                                                      angle, centerX, centerY, srcRect);
        return;
    }
    ScanTransparency();
    if (!SurfaceEligible()) {
        MemoryImage::DrawImageRotated(image, x, y, srcRect, clipRect, color, drawMode, angle,
                                      centerX, centerY);
        return;
    }
    if (SurfaceRotate(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY))
        DeleteMemoryCopies();
}

void DDImage::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                 const Rect& clipRect, const Color& color, int drawMode,
                                 bool fastStretch)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawImageStretched(image, destRect, srcRect, &clipRect, color,
                                                        drawMode, fastStretch, false);
        return;
    }
    // The last argument asks for no mirroring; DrawImageStretchedMirrored passes true to the same
    // routine.
    if (fastStretch) {
        if (SurfaceStretchFast(image, destRect, srcRect, clipRect, color, drawMode, false))
            DeleteMemoryCopies();
        return;
    }
    ScanTransparency();
    if (!SurfaceEligible()) {
        MemoryImage::DrawImageStretched(image, destRect, srcRect, clipRect, color, drawMode, false);
        return;
    }
    SurfaceStretchSmooth(image, destRect, srcRect, clipRect, color, drawMode);
}

void DDImage::DrawImageTransformed(Image* image, float x, float y, const Mat3& transform,
                                   const Rect& clipRect, const Color& color, int drawMode,
                                   const Rect& srcRect, bool smooth)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawImageTransformed(image, &clipRect, color, drawMode,
                                                          srcRect, transform, smooth, x, y, true);
        return;
    }
    // The base class rasterizer writes directly into the locked surface, so no separate surface
    // version is needed. If no surface can be had or locked, nothing is drawn. Unlocking comes
    // before the stale memory copies are freed.
    SurfaceTarget target;
    int format = 0;
    if (!LockForRasterizer(&target, &format))
        return;
    MemoryImage::TransformedBlit(image, x, y, transform, clipRect, color, drawMode, srcRect,
                                 target.bits, target.pitch, format, smooth);
    UnlockSurface();
    DeleteMemoryCopies();
}

// Each entry of vertices is one triangle of three corners. In 2D this follows the same lock,
// rasterize, unlock and clean-up sequence as DrawImageTransformed.
void DDImage::DrawTexturedTriangles(Image* texture, const TriVertex (*vertices)[3],
                                    int triangleCount, const Rect& clipRect, const Color& color,
                                    int drawMode, float tx, float ty, bool smooth)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawTexturedTriangles(vertices, triangleCount, color, drawMode,
                                                           texture, tx, ty, smooth);
        return;
    }
    SurfaceTarget target;
    int format = 0;
    if (!LockForRasterizer(&target, &format))
        return;
    MemoryImage::TexturedTriangles(texture, vertices, triangleCount, clipRect, color, drawMode,
                                   target.bits, target.pitch, format, tx, ty, smooth);
    UnlockSurface();
    DeleteMemoryCopies();
}

void DDImage::DrawImageMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                                int drawMode)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawImageMirrored(image, float(x), float(y), srcRect, color,
                                                       drawMode, false);
        return;
    }
    bool drew = false;
    if (drawMode == 0) {
        drew = SurfaceBlitMirrored(image, x, y, srcRect, color);
    } else if (drawMode == 1) {
        // The final true selects mirroring. Modes other than 0 and 1 draw nothing and leave the
        // memory copies alone.
        drew = AdditiveBlitToSurface(image, x, y, srcRect, color, true);
    }
    if (drew)
        DeleteMemoryCopies();
}

void DDImage::DrawImageStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                                         const Rect& clipRect, const Color& color, int drawMode,
                                         bool fastStretch)
{
    if (IsDrawSurfaceIn3D()) {
        mDDInterface->mD3DInterface->DrawImageStretched(image, destRect, srcRect, &clipRect, color,
                                                        drawMode, fastStretch, true);
        return;
    }
    if (SurfaceStretchFast(image, destRect, srcRect, clipRect, color, drawMode, true))
        DeleteMemoryCopies();
}

// After true the surface is locked and the caller must call UnlockSurface once it has drawn; after
// false there is nothing to unlock.
bool DDImage::LockForRasterizer(SurfaceTarget* target, int* format)
{
    if (!GetSurface() || !LockSurface())
        return false;
    if (!target->From(mLockedSurfaceDesc, *mDDInterface)) {
        UnlockSurface();
        return false;
    }
    // A red mask of 0x7C00 means five bits starting at bit 10, the 5-5-5 layout. Any other layout
    // that From accepts below 32 bits is treated as 5-6-5.
    if (target->bitsPerPixel == 32)
        *format = PIXELFORMAT_888;
    else if (target->mask[0] == 0x7C00)
        *format = PIXELFORMAT_555;
    else
        *format = PIXELFORMAT_565;
    return true;
}

// The destination rectangle trimmed to the clip rectangle: whole pictures
// draw unclipped and smooth, trimmed ones through the clipper.
void DDImage::DrawImageFIn3D(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode)
{
    // Worked out in double because float rounding could make the width of an untrimmed picture
    // differ slightly from srcRect.mWidth and send it to the clipper.
    const double left = std::max(double(x), double(clipRect.mX));
    const double top = std::max(double(y), double(clipRect.mY));
    const double right =
        std::min(double(x) + srcRect.mWidth, double(clipRect.mX) + clipRect.mWidth);
    const double bottom =
        std::min(double(y) + srcRect.mHeight, double(clipRect.mY) + clipRect.mHeight);
    double width = right - left;
    double height = bottom - top;
    // A negative extent means that picture and clip rectangle do not meet. Setting both to 0 makes
    // the tests below skip a picture of normal size.
    if (width < 0 || height < 0)
        width = height = 0;
    // A picture 20 wide at x 90 with a clip edge at 100 keeps a width of 10, so it goes to the
    // clipper; at x 50 all 20 remain and it is drawn whole.
    if (width == srcRect.mWidth && height == srcRect.mHeight)
        mDDInterface->mD3DInterface->DrawImage(image, x, y, srcRect, color, drawMode, true);
    else if (width != 0 && height != 0)
        mDDInterface->mD3DInterface->DrawImageClipped(image, x, y, srcRect, clipRect, color,
                                                      drawMode);
}

}  // namespace Vell
