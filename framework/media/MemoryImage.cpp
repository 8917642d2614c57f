#include "framework/media/MemoryImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "framework/media/MemoryImageApp.h"
#include "framework/media/PixelArray.h"
#include "framework/media/TextureGrid.h"
#include "framework/media/PixelMath.h"
#include "framework/media/SimdBlend.h"
#include "platform/ddraw/KeyRunTable.h"

namespace Vell {

namespace {

const int kRunCap = 255;

enum AlphaClass { CLASS_TRANSPARENT = 0, CLASS_OPAQUE = 1, CLASS_TRANSLUCENT = 2 };

int AlphaClassOf(DWORD pixel)
{
    DWORD alpha = pixel >> 24;
    if (alpha == 0)
        return CLASS_TRANSPARENT;
    return alpha == 255 ? CLASS_OPAQUE : CLASS_TRANSLUCENT;
}

template <typename T>
T* CopyArray(const T* source, size_t count)
{
    if (!source)
        return nullptr;
    T* copy = new T[count];
    std::memcpy(copy, source, count * sizeof(T));
    return copy;
}

// The word and byte arrays the image keeps its picture and native values
// in; out of memory throws, as new[] does.
DWORD* NewWordArray(size_t words, bool zeroed = false)
{
    DWORD* array = NewPixelArray(words, zeroed);
    if (array == nullptr)
        throw std::bad_alloc();
    return array;
}

BYTE* NewIndexArray(size_t count)
{
    BYTE* array = NewByteArray(count);
    if (array == nullptr)
        throw std::bad_alloc();
    return array;
}

// Palette entries of recently met colours, one slot per hash of the colour;
// a colour whose slot holds another one is simply not found.
class RecentColours {
public:
    RecentColours() { std::fill(std::begin(mEntries), std::end(mEntries), -1); }

    int Find(DWORD color) const
    {
        const size_t slot = SlotOf(color);
        return mColors[slot] == color ? mEntries[slot] : -1;
    }

    void Remember(DWORD color, int entry)
    {
        const size_t slot = SlotOf(color);
        mColors[slot] = color;
        mEntries[slot] = entry;
    }

private:
    static const int kSlotBits = 12;
    static size_t SlotOf(DWORD color)
    {
        // Fibonacci hashing: the top bits of the product mix every byte.
        const uint32_t kGoldenRatio = 0x9E3779B1u;
        return size_t((color * kGoldenRatio) >> (32 - kSlotBits));
    }

    DWORD mColors[size_t(1) << kSlotBits] = {};
    int mEntries[size_t(1) << kSlotBits];
};

// Whether any pixel is clear (alpha 0) and whether any is translucent
// (alpha 1 to 254). Block by block without branches, so the compiler can
// vectorise it; stops once both are found.
void ScanPixelAlphas(const DWORD* pixels, size_t count, bool& hasTrans, bool& hasAlpha)
{
    const size_t kBlock = 1024;
    const DWORD kTranslucentSpan = 254;
    DWORD clear = 0;
    DWORD translucent = 0;
    for (size_t start = 0; start < count && !(clear && translucent); start += kBlock) {
        const size_t end = std::min(count, start + kBlock);
        for (size_t i = start; i < end; ++i) {
            const DWORD alpha = pixels[i] >> 24;
            clear |= DWORD(alpha == 0);
            translucent |= DWORD(alpha - 1 < kTranslucentSpan);
        }
    }
    hasTrans = clear != 0;
    hasAlpha = translucent != 0;
}

// Writes each row's runs of equal classes as "pixels left in the run",
// capped at 255.
template <typename ClassOf>
void EncodeRuns(BYTE* table, int width, int height, ClassOf classOf)
{
    for (int y = 0; y < height; ++y) {
        BYTE* row = table + size_t(y) * size_t(width);
        int x = width - 1;
        int runLeft = 0;
        int nextClass = -1;
        for (; x >= 0; --x) {
            int cls = classOf(x, y);
            runLeft = (cls == nextClass) ? runLeft + 1 : 1;
            nextClass = cls;
            row[x] = BYTE(std::min(runLeft, kRunCap));
        }
    }
}

}  // namespace

MemoryImage::MemoryImage(VellAppBase* app)
    : mBits(nullptr),
      mChangeCount(0),
      mTextureGrid(nullptr),
      mTextureFlags(0),
      mPalette(nullptr),
      mIndices(nullptr),
      Forced(false),
      HasTrans(false),
      HasAlpha(false),
      Volatile(false),
      mPurgeBits(false),
      Palletized(false),
      NativeAlpha(nullptr),
      RLAlpha(nullptr),
      RLAdditive(nullptr),
      mKeyedRuns(nullptr),
      mKeyedRunsChecked(false),
      mKeyedNative16(nullptr),
      mRescan(false),
      mApp(app)
{
    mKind = ImageKind::Memory;
    ImageApp::Register(mApp, this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBits(nullptr),
      mChangeCount(other.mChangeCount),
      mTextureGrid(nullptr),
      mTextureFlags(other.mTextureFlags),
      mPalette(nullptr),
      mIndices(nullptr),
      Forced(other.Forced),
      HasTrans(other.HasTrans),
      HasAlpha(other.HasAlpha),
      Volatile(other.Volatile),
      mPurgeBits(other.mPurgeBits),
      Palletized(other.Palletized),
      NativeAlpha(nullptr),
      RLAlpha(nullptr),
      RLAdditive(nullptr),
      mKeyedRuns(nullptr),
      mKeyedRunsChecked(false),
      mKeyedNative16(nullptr),
      mRescan(other.mRescan),
      mApp(other.mApp)
{
    mKind = ImageKind::Memory;
    MemoryImage& source = const_cast<MemoryImage&>(other);
    bool rebuilt = false;
    if (!source.mBits && !source.mPalette) {
        source.GetBits();
        rebuilt = true;
    }
    size_t pixels = PixelCount(mWidth, mHeight);
    if (source.mBits) {
        mBits = AllocateBits(mWidth, mHeight, false);
        std::memcpy(mBits, source.mBits, pixels * sizeof(DWORD));
    }
    mPalette = CopyArray(source.mPalette, kPaletteSize);
    if (source.mIndices) {
        mIndices = NewIndexArray(pixels + 1);
        std::memcpy(mIndices, source.mIndices, pixels + 1);
    }
    if (source.NativeAlpha) {
        size_t words = source.mPalette ? size_t(kPaletteSize) : pixels + 1;
        NativeAlpha = NewWordArray(words);
        std::memcpy(NativeAlpha, source.NativeAlpha, words * sizeof(DWORD));
    }
    RLAlpha = CopyArray(source.RLAlpha, pixels);
    RLAdditive = CopyArray(source.RLAdditive, pixels);
    if (rebuilt)
        source.FreeBits();
    ImageApp::Register(mApp, this);
}

MemoryImage::~MemoryImage()
{
    ImageApp::Unregister(mApp, this);
    FreeBits();
    FreePaletteForm();
    FreeDerivedCaches();
}

void MemoryImage::FreeBits()
{
    DeletePixelArray(mBits);
    mBits = nullptr;
}

void MemoryImage::FreePaletteForm()
{
    DeleteByteArray(mIndices);
    mIndices = nullptr;
    delete[] mPalette;
    mPalette = nullptr;
}

void MemoryImage::FreeNativeAlpha()
{
    DeletePixelArray(NativeAlpha);
    NativeAlpha = nullptr;
    delete[] mKeyedNative16;
    mKeyedNative16 = nullptr;
}

void MemoryImage::FreeDerivedCaches()
{
    // Every blit onto an image ends here; after the first nothing is left.
    if (!NativeAlpha && !mKeyedNative16 && !RLAlpha && !RLAdditive && !mKeyedRuns &&
        !mKeyedRunsChecked)
        return;
    FreeNativeAlpha();
    delete[] RLAlpha;
    RLAlpha = nullptr;
    delete[] RLAdditive;
    RLAdditive = nullptr;
    delete mKeyedRuns;
    mKeyedRuns = nullptr;
    mKeyedRunsChecked = false;
}

DWORD* MemoryImage::AllocateBits(int width, int height, bool zeroed)
{
    size_t pixels = PixelCount(width, height);
    DWORD* bits = NewWordArray(pixels + 1, zeroed);
    bits[pixels] = kBitsSentinel;
    return bits;
}

const BYTE* MemoryImage::SaturationTable() const
{
    return ImageApp::SaturationTable(mApp);
}

DWORD MemoryImage::PixelAt(int x, int y)
{
    size_t index = size_t(y) * size_t(mWidth) + size_t(x);
    if (mPalette && mIndices)
        return mPalette[mIndices[index]];
    DWORD* bits = GetBits();
    return bits ? bits[index] : 0;
}

DWORD* MemoryImage::GetBits()
{
    if (mBits)
        return mBits;
    size_t pixels = PixelCount(mWidth, mHeight);
    DWORD* bits = AllocateBits(mWidth, mHeight);
    if (mPalette && mIndices) {
        for (size_t i = 0; i < pixels; ++i)
            bits[i] = mPalette[mIndices[i]];
        FreePaletteForm();
        FreeNativeAlpha();
    } else if (NativeAlpha) {
        ChannelLayout layout = ImageApp::DisplayLayout(mApp, nullptr);
        for (size_t i = 0; i < pixels; ++i)
            bits[i] = UnpremultiplyNative(NativeAlpha[i], layout);
    } else if (mTextureGrid) {
        ImageApp::ReadTexturesBack(mApp, this, bits);
    }
    mBits = bits;
    return mBits;
}

void MemoryImage::SetBits(const DWORD* bits, int width, int height, bool scanTransparency)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Pixels that are copied in need no clearing first.
    DWORD* copy = AllocateBits(width, height, bits == nullptr);
    if (bits)
        std::memcpy(copy, bits, PixelCount(width, height) * sizeof(DWORD));
    ReplacePicture(copy, width, height, scanTransparency);
}

void MemoryImage::AdoptBits(DWORD* bits, int width, int height, bool scanTransparency)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    bits[PixelCount(width, height)] = kBitsSentinel;
    ReplacePicture(bits, width, height, scanTransparency);
}

void MemoryImage::ReplacePicture(DWORD* bits, int width, int height, bool scanTransparency)
{
    FreePaletteForm();
    FreeBits();
    mWidth = width;
    mHeight = height;
    mBits = bits;
    OnBitsChanged();
    if (scanTransparency)
        ScanTransparency();
}

void MemoryImage::SetSize(int width, int height)
{
    FreeBits();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    HasTrans = true;
    HasAlpha = true;
    OnBitsChanged();
}

void MemoryImage::OnBitsChanged()
{
    ++mChangeCount;
    mRescan = true;
    FreeDerivedCaches();
}

void MemoryImage::SetForcedTransparency(bool hasTrans, bool hasAlpha)
{
    Forced = true;
    HasTrans = hasTrans;
    HasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    Volatile = isVolatile;
}

bool MemoryImage::IsOpaque()
{
    ScanTransparency();
    return !HasAlpha && !HasTrans;
}

void MemoryImage::ScanTransparency()
{
    if (!mRescan || Forced)
        return;
    if (mBits) {
        ScanPixelAlphas(mBits, PixelCount(mWidth, mHeight), HasTrans, HasAlpha);
    } else if (mPalette) {
        HasTrans = false;
        HasAlpha = false;
        for (int i = 0; i < kPaletteSize; ++i) {
            int cls = AlphaClassOf(mPalette[i]);
            if (cls == CLASS_TRANSPARENT)
                HasTrans = true;
            else if (cls == CLASS_TRANSLUCENT)
                HasAlpha = true;
        }
    } else {
        HasTrans = true;
        HasAlpha = false;
    }
    mRescan = false;
}

DWORD* MemoryImage::GetNativeAlphaData(NativeDisplay* display)
{
    if (NativeAlpha)
        return NativeAlpha;
    ScanTransparency();
    ChannelLayout layout = ImageApp::DisplayLayout(mApp, display);
    if (mPalette) {
        NativeAlpha = NewWordArray(kPaletteSize);
        for (int i = 0; i < kPaletteSize; ++i)
            NativeAlpha[i] = PremultiplyNative(mPalette[i], layout);
        return NativeAlpha;
    }
    DWORD* bits = GetBits();
    size_t pixels = PixelCount(mWidth, mHeight);
    NativeAlpha = NewWordArray(pixels + 1);
    for (size_t i = 0; i < pixels; ++i)
        NativeAlpha[i] = PremultiplyNative(bits[i], layout);
    NativeAlpha[pixels] = 0;
    return NativeAlpha;
}

BYTE* MemoryImage::GetRLAlphaData()
{
    if (RLAlpha)
        return RLAlpha;
    ScanTransparency();
    size_t pixels = PixelCount(mWidth, mHeight);
    RLAlpha = new BYTE[pixels + 1];
    RLAlpha[pixels] = 0;
    if (mPalette && mIndices) {
        EncodeRuns(RLAlpha, mWidth, mHeight, [this](int x, int y) {
            return AlphaClassOf(mPalette[mIndices[size_t(y) * size_t(mWidth) + size_t(x)]]);
        });
    } else if (NativeAlpha) {
        EncodeRuns(RLAlpha, mWidth, mHeight, [this](int x, int y) {
            return AlphaClassOf(NativeAlpha[size_t(y) * size_t(mWidth) + size_t(x)]);
        });
    } else {
        DWORD* bits = GetBits();
        EncodeRuns(RLAlpha, mWidth, mHeight, [bits, this](int x, int y) {
            return AlphaClassOf(bits[size_t(y) * size_t(mWidth) + size_t(x)]);
        });
    }
    return RLAlpha;
}

const KeyRunTable* MemoryImage::GetKeyedRuns()
{
    if (mKeyedRuns || mKeyedRunsChecked)
        return mKeyedRuns;
    mKeyedRunsChecked = true;
    // Run columns are 16-bit; palette pictures keep the run-length tables.
    const int kWidestRow = 65535;
    if (mPalette || mWidth > kWidestRow)
        return nullptr;
    const DWORD* pixels = mBits ? mBits : NativeAlpha ? NativeAlpha : GetBits();
    if (!pixels)
        return nullptr;
    size_t count = PixelCount(mWidth, mHeight), opaque = 0;
    for (size_t i = 0; i < count; ++i) {
        int cls = AlphaClassOf(pixels[i]);
        if (cls == CLASS_TRANSLUCENT)
            return nullptr;
        opaque += cls == CLASS_OPAQUE;
    }
    // Clear pixels are the key: every value with alpha 0.
    const DWORD kClearHigh = 0x00FFFFFF;
    std::unique_ptr<KeyRunTable> runs(new KeyRunTable);
    runs->Prepare(reinterpret_cast<const BYTE*>(pixels), mWidth * int(sizeof(DWORD)), mWidth,
                  mHeight, int(sizeof(DWORD)), 0, kClearHigh);
    // Runs this short (scattered holes) cost more one by one than the
    // vector select of source or destination over whole rows.
    const size_t kShortestMeanRun = 8;
    if (opaque < kShortestMeanRun * runs->RunCount())
        return nullptr;
    mKeyedRuns = runs.release();
    return mKeyedRuns;
}

const WORD* MemoryImage::GetKeyedNative16(NativeDisplay* display)
{
    if (mKeyedNative16)
        return mKeyedNative16;
    if (mPalette || !GetKeyedRuns())
        return nullptr;
    const DWORD* native = GetNativeAlphaData(display);
    if (!native)
        return nullptr;
    size_t count = PixelCount(mWidth, mHeight);
    mKeyedNative16 = new WORD[count];
    for (size_t i = 0; i < count; ++i)
        mKeyedNative16[i] = WORD(native[i]);
    return mKeyedNative16;
}

BYTE* MemoryImage::GetRLAdditiveData(NativeDisplay* display)
{
    if (RLAdditive)
        return RLAdditive;
    DWORD* native = GetNativeAlphaData(display);
    size_t pixels = PixelCount(mWidth, mHeight);
    RLAdditive = new BYTE[pixels + 1];
    RLAdditive[pixels] = 0;
    if (mPalette && mIndices) {
        EncodeRuns(RLAdditive, mWidth, mHeight, [this, native](int x, int y) {
            return int((native[mIndices[size_t(y) * size_t(mWidth) + size_t(x)]] & 0xFFFFFF) != 0);
        });
    } else {
        EncodeRuns(RLAdditive, mWidth, mHeight, [this, native](int x, int y) {
            return int((native[size_t(y) * size_t(mWidth) + size_t(x)] & 0xFFFFFF) != 0);
        });
    }
    return RLAdditive;
}

void MemoryImage::ReleaseBits()
{
    mPurgeBits = true;
    if (ImageApp::Uses3D(mApp)) {
        // Only textures that really hold the picture may replace the pixels.
        if (mTextureGrid && mTextureGrid->mTextureFormat != TEXFMT_NONE) {
            FreeBits();
            FreePaletteForm();
        }
        return;
    }
    if (!mBits && !mIndices)
        return;
    GetNativeAlphaData(ImageApp::Display(mApp));
    FreeBits();
    if (mTextureGrid)
        FreePaletteForm();
}

void MemoryImage::FreeSoftwareCaches()
{
    if (!mBits && !mIndices)
        GetBits();
    FreeDerivedCaches();
}

void MemoryImage::FreeNativeCaches()
{
    if (!mBits && !mIndices)
        GetBits();
    FreeNativeAlpha();
    delete[] RLAdditive;
    RLAdditive = nullptr;
}

void MemoryImage::FreeTextureData()
{
    ImageApp::ReleaseTextures(mApp, this);
}

void MemoryImage::FreeAllCaches()
{
    FreeSoftwareCaches();
    FreeTextureData();
}

bool MemoryImage::ReapplyStorageFlags()
{
    if (Palletized)
        Palletize();
    if (mPurgeBits)
        ReleaseBits();
    return true;
}

bool MemoryImage::Palletize()
{
    ScanTransparency();
    if (mPalette)
        return true;
    DWORD* bits = GetBits();
    if (!bits)
        return false;
    size_t pixels = PixelCount(mWidth, mHeight);
    mPalette = new DWORD[kPaletteSize];
    std::memset(mPalette, 0, kPaletteSize * sizeof(DWORD));
    mIndices = NewIndexArray(pixels + 1);
    mIndices[pixels] = 0;
    // Colours seen so far, sorted, each with its palette entry; in front of
    // them the entries of recently met colours, by a hash of the colour, so
    // that most pixels need no search.
    std::vector<std::pair<DWORD, int>> seen;
    seen.reserve(kPaletteSize);
    RecentColours recent;
    for (size_t i = 0; i < pixels; ++i) {
        const DWORD color = bits[i];
        // Runs of one colour (clear areas above all) repeat the last entry.
        if (i > 0 && color == bits[i - 1]) {
            mIndices[i] = mIndices[i - 1];
            continue;
        }
        int entry = recent.Find(color);
        if (entry < 0) {
            auto it = std::lower_bound(seen.begin(), seen.end(), std::make_pair(color, -1));
            if (it == seen.end() || it->first != color) {
                if (int(seen.size()) == kPaletteSize) {
                    FreePaletteForm();
                    Palletized = false;
                    return false;
                }
                mPalette[seen.size()] = color;
                it = seen.insert(it, std::make_pair(color, int(seen.size())));
            }
            entry = it->second;
            recent.Remember(color, entry);
        }
        mIndices[i] = BYTE(entry);
    }
    FreeBits();
    FreeNativeAlpha();
    Palletized = true;
    return true;
}

void MemoryImage::ClearAll()
{
    DWORD* bits = GetBits();
    std::memset(bits, 0, PixelCount(mWidth, mHeight) * sizeof(DWORD));
    OnBitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    Rect area = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    DWORD* bits = GetBits();
    for (int y = area.mY; y < area.mY + area.mHeight; ++y)
        std::memset(bits + size_t(y) * size_t(mWidth) + size_t(area.mX), 0,
                    size_t(area.mWidth) * sizeof(DWORD));
    OnBitsChanged();
}

int MemoryImage::DestFormatCode() const
{
    return (Forced && !HasAlpha && !HasTrans) ? PIXELFORMAT_888 : PIXELFORMAT_8888;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int)
{
    // Callers clip; the intersection only keeps a careless caller in bounds.
    Rect area = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    DWORD* bits = GetBits();
    Color c = ClampedColor(color);
    if (area.mWidth > 0 && area.mHeight > 0) {
        if (c.mAlpha == 255) {
            DWORD packed = c.ToInt();
            const BlitKernels& kernels = BlitKernels::Active();
            for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
                DWORD* row = bits + size_t(y) * size_t(mWidth) + size_t(area.mX);
                kernels.mFillRow(row, area.mWidth, packed);
            }
        } else {
            FillBlendTable table(c);
            for (int y = area.mY; y < area.mY + area.mHeight; ++y) {
                DWORD* row = bits + size_t(y) * size_t(mWidth) + size_t(area.mX);
                FillRowBlended(row, area.mWidth, c.ToInt(), table);
            }
        }
    }
    OnBitsChanged();
}

void MemoryImage::BlendPixelOver(DWORD& dest, DWORD src) const
{
    dest = BlendOver(dest, src);
}

}  // namespace Vell
