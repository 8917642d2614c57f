/*
 * Cuts a memory image into a grid of Direct3D textures within the device's size limits, keeps them
 * up to date, and can copy their texels back into 32-bit pixels. Refresh compares the image with
 * the state recorded by the last successful build and calls CreateTextures when they differ. That
 * picks a format, lays out the tiles again if size, format or flags changed, and fills them from
 * the image. Drawing code then asks GetTilePiece for the texture and coordinates under an image
 * position. Tiles are stored row by row, and layout, filling, lookup and reading back rely on that
 * order.
 */
#include "framework/media/TextureGrid.h"

#include <algorithm>
#include <cstring>

#include "framework/media/D3DInterface.h"
#include "framework/media/MemoryImage.h"

namespace Vell {

namespace {

const int kRegularTileSide = 64;
const int kTileTableSize = 1024;
// A finer cut is taken while it wastes more than this many texels a side.
const int kMaxWastedTexels = 64;
// 256 palette entries of four bytes, as counted in mTextureBytes.
const int kPaletteBytes = 1024;
const int kPaletteEntries = 256;

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, while 96 & 95 is
    // 64. The first test rejects zero, which would otherwise pass.
    return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    // Zero and negative values give 1, a power of two gives itself, and 65 gives 128.
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// Maps a length from 0 to 1023 to a tile side that is a power of two, trading unused texels
// against the number of tiles. TileSizeFor reads it.
struct TileSizeTable {
    int entries[kTileTableSize];
    TileSizeTable()
    {
        for (int i = 0; i < kTileTableSize; ++i) {
            const int ceiling = NextPowerOfTwo(i);
            // Rounding up is kept when the waste is small: 200 becomes 256 and wastes 56. For 300
            // the waste would be 212, so smaller sides are tried below.
            if (ceiling - i <= kMaxWastedTexels) {
                entries[i] = ceiling;
                continue;
            }
            int entry = ceiling / 2;
            // Halving stops once the remainder is below 64 or is itself a power of two, which an
            // edge tile fits exactly. 300 stops at 256 with 44 left over; 640 stops at 512 with
            // 128 left; 700 leaves 188 at 512 and 256, and stops at 128 with 60 left. At 64 the
            // remainder is below 64 in any case, so the side does not fall further.
            while (entry > 1 && !(i % entry < kMaxWastedTexels || IsPowerOfTwo(i % entry)))
                entry /= 2;
            entries[i] = entry;
        }
    }
};

// One 0xAARRGGBB pixel as a texel of a 16-bit format.
inline WORD To4444(DWORD p)
{
    // Keeps the upper four bits of each channel: 0xFF8040C0 becomes 0xF84C.
    return WORD(((p >> 28) & 0xF) << 12 | ((p >> 20) & 0xF) << 8 | ((p >> 12) & 0xF) << 4 |
                ((p >> 4) & 0xF));
}

inline WORD To565(DWORD p)
{
    // Alpha is dropped, and the upper five, six and five bits of red, green and blue remain:
    // 0xFF8040C0 becomes 0x8218.
    return WORD(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F));
}

inline DWORD From4444(WORD t)
{
    // Alpha nibble widened to the full byte, so opaque stays opaque and
    // transparent stays transparent.
    const DWORD a = DWORD((t >> 12) & 0xF) * 0x11;
    // Colour nibbles return to the upper half of their bytes with the lower half zero, so 0xFFFF
    // reads back as 0xFFF0F0F0. Converting the result with To4444 gives the same texel again.
    return a << 24 | DWORD((t >> 8) & 0xF) << 20 | DWORD((t >> 4) & 0xF) << 12 |
           DWORD(t & 0xF) << 4;
}

inline DWORD From565(WORD t)
{
    // The format has no alpha, so the pixel is made opaque. The lost low colour bits stay zero:
    // 0xFFFF reads back as 0xFFF8FCF8.
    return 0xFF000000u | DWORD((t >> 11) & 0x1F) << 19 | DWORD((t >> 5) & 0x3F) << 10 |
           DWORD(t & 0x1F) << 3;
}

}  // namespace

// TEXFMT_NONE marks the grid as unbuilt, which makes the first Refresh create the textures
// whatever the image's size or change count.
TextureGrid::TextureGrid()
    : mPalette(nullptr),
      mImageWidth(0),
      mImageHeight(0),
      mColumns(0),
      mRows(0),
      mTileWidth(kRegularTileSide),
      mTileHeight(kRegularTileSide),
      mChangeCount(0),
      mTextureBytes(0),
      mUExtent(0),
      mVExtent(0),
      mTextureFormat(TEXFMT_NONE),
      mTextureFlags(0)
{
}

TextureGrid::~TextureGrid()
{
    ReleaseTextures();
}

void TextureGrid::ReleaseTextures()
{
    // Pointers are cleared after release, so a second call, such as the destructor's after a
    // rebuild, does not release anything twice. The tile entries themselves remain until Layout
    // replaces them.
    for (TextureTile& tile : mTiles) {
        if (tile.mTexture)
            tile.mTexture->Release();
        tile.mTexture = nullptr;
    }
    if (mPalette)
        mPalette->Release();
    mPalette = nullptr;
    mTextureBytes = 0;
}

int TextureGrid::TileSizeFor(int length)
{
    // Built on the first call and shared by later ones. Lengths outside the table are handled
    // before the lookup: negative ones give 1, and 1024 or more gives 1024.
    static const TileSizeTable table;
    if (length < 0)
        return 1;
    if (length >= kTileTableSize)
        return kTileTableSize;
    return table.entries[length];
}

void TextureGrid::GetTileSize(int width, int height, bool exactPow2, bool adjust, int flags,
                              int& outWidth, int& outHeight)
{
    // The fixed tile size bypasses the device limits and the aspect rule below.
    if (flags & TEXFLAG_64X64_TILES) {
        outWidth = kRegularTileSide;
        outHeight = kRegularTileSide;
        return;
    }
    if (adjust) {
        // Exact rounding takes the next power of two, as Layout wants for edge remainders;
        // otherwise the table may choose a smaller side and leave a remainder for further tiles. A
        // side at or above the device maximum is cut to that maximum.
        const bool pow2 = exactPow2 || (flags & TEXFLAG_EXACT_POW2);
        if (width < gMaxTextureWidth)
            width = pow2 ? NextPowerOfTwo(width) : TileSizeFor(width);
        else
            width = gMaxTextureWidth;
        if (height < gMaxTextureHeight)
            height = pow2 ? NextPowerOfTwo(height) : TileSizeFor(height);
        else
            height = gMaxTextureHeight;
    }
    width = std::max(width, gMinTextureWidth);
    height = std::max(height, gMinTextureHeight);
    // The shorter side is doubled until the ratio fits: with a limit of 8, 256 by 16 becomes 256
    // by 32. A limit below 1 counts as 1, and the wide type keeps the product from overflowing.
    // Both rounding routes return at least 1, which the loops depend on, since a zero side would
    // not grow by doubling.
    const long long aspect = std::max(gMaxTextureAspect, 1);
    if (height < width) {
        while (aspect * height < width)
            height *= 2;
    } else if (width < height) {
        while (aspect * width < height)
            width *= 2;
    }
    outWidth = width;
    outHeight = height;
}

// Works out tile sizes without creating textures. The assignment to mTiles discards the old
// entries, so their textures must have been released before. If the device limits do not
// interfere, a 300 by 200 image gets regular tiles of 256 by 256, two columns and one row, and its
// right tile shrinks to 64 by 256 because 44 columns remain.
void TextureGrid::Layout(MemoryImage* image)
{
    const int width = image->mWidth;
    const int height = image->mHeight;
    const int flags = image->mTextureFlags;
    GetTileSize(width, height, false, true, flags, mTileWidth, mTileHeight);

    int rightWidth = mTileWidth, rightHeight = mTileHeight;
    if (width % mTileWidth > 0)
        GetTileSize(width % mTileWidth, mTileHeight, true, true, flags, rightWidth, rightHeight);
    int bottomWidth = mTileWidth, bottomHeight = mTileHeight;
    if (height % mTileHeight > 0)
        GetTileSize(mTileWidth, height % mTileHeight, true, true, flags, bottomWidth, bottomHeight);
    int cornerWidth = 0, cornerHeight = 0;
    // The corner combines the right column's width with the bottom row's height, and goes through
    // the limits again because that pair may break the aspect rule.
    GetTileSize(rightWidth, bottomHeight, true, true, flags, cornerWidth, cornerHeight);

    // Rounding up gives a partly covered edge its own tile: (300 + 255) / 256 is 2.
    mColumns = (width + mTileWidth - 1) / mTileWidth;
    mRows = (height + mTileHeight - 1) / mTileHeight;
    mTiles.assign(size_t(mColumns) * size_t(mRows), TextureTile());
    for (TextureTile& tile : mTiles) {
        tile.mWidth = mTileWidth;
        tile.mHeight = mTileHeight;
    }
    if (mColumns > 0 && mRows > 0) {
        // The order matters: the bottom row overwrites the last entry of the right column, and the
        // corner size then overwrites both. With a single row or column the same tiles are written
        // repeatedly, and the last write counts.
        for (int row = 0; row < mRows; ++row) {
            TextureTile& tile = mTiles[size_t(row) * mColumns + (mColumns - 1)];
            tile.mWidth = rightWidth;
            tile.mHeight = rightHeight;
        }
        for (int column = 0; column < mColumns; ++column) {
            TextureTile& tile = mTiles[size_t(mRows - 1) * mColumns + column];
            tile.mWidth = bottomWidth;
            tile.mHeight = bottomHeight;
        }
        mTiles.back().mWidth = cornerWidth;
        mTiles.back().mHeight = cornerHeight;
    }
    // The image's size in regular tiles, whatever the edge textures measure: 300 over 256 gives
    // 1.171875.
    mUExtent = float(width) / float(mTileWidth);
    mVExtent = float(height) / float(mTileHeight);
}

int TextureGrid::BytesPerTexel(int format)
{
    switch (format) {
    case TEXFMT_A8R8G8B8:
        return 4;
    case TEXFMT_A4R4G4B4:
    case TEXFMT_R5G6B5:
        return 2;
    case TEXFMT_PALETTE8:
        return 1;
    default:
        return 0;
    }
}

DDPIXELFORMAT TextureGrid::PixelFormatOf(int format)
{
    DDPIXELFORMAT pf;
    // Zeroing leaves unused masks at zero, which FormatIdOf compares, and an unknown id yields a
    // format without flags.
    std::memset(&pf, 0, sizeof(pf));
    pf.dwSize = sizeof(pf);
    switch (format) {
    case TEXFMT_A8R8G8B8:
        pf.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        pf.dwRGBBitCount = 32;
        pf.dwRBitMask = 0xFF0000;
        pf.dwGBitMask = 0xFF00;
        pf.dwBBitMask = 0xFF;
        pf.dwRGBAlphaBitMask = 0xFF000000;
        break;
    case TEXFMT_A4R4G4B4:
        pf.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        pf.dwRGBBitCount = 16;
        pf.dwRBitMask = 0xF00;
        pf.dwGBitMask = 0xF0;
        pf.dwBBitMask = 0xF;
        pf.dwRGBAlphaBitMask = 0xF000;
        break;
    case TEXFMT_R5G6B5:
        pf.dwFlags = DDPF_RGB;
        pf.dwRGBBitCount = 16;
        pf.dwRBitMask = 0xF800;
        pf.dwGBitMask = 0x7E0;
        pf.dwBBitMask = 0x1F;
        break;
    case TEXFMT_PALETTE8:
        pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        pf.dwRGBBitCount = 8;
        break;
    default:
        break;
    }
    return pf;
}

int TextureGrid::FormatIdOf(const DDPIXELFORMAT& format)
{
    // Flags must match exactly, so a 32-bit format without the alpha flag is not taken for
    // A8R8G8B8.
    for (int id : {TEXFMT_A8R8G8B8, TEXFMT_A4R4G4B4, TEXFMT_R5G6B5}) {
        const DDPIXELFORMAT known = PixelFormatOf(id);
        if (format.dwFlags == known.dwFlags && format.dwRGBBitCount == known.dwRGBBitCount &&
            format.dwRBitMask == known.dwRBitMask && format.dwGBitMask == known.dwGBitMask &&
            format.dwBBitMask == known.dwBBitMask &&
            format.dwRGBAlphaBitMask == known.dwRGBAlphaBitMask)
            return id;
    }
    // An indexed format has no meaningful channel masks, so flags and bit depth decide.
    const DDPIXELFORMAT palette = PixelFormatOf(TEXFMT_PALETTE8);
    if (format.dwFlags == palette.dwFlags && format.dwRGBBitCount == palette.dwRGBBitCount)
        return TEXFMT_PALETTE8;
    return TEXFMT_NONE;
}

std::string TextureGrid::FormatName(int format)
{
    switch (format) {
    case TEXFMT_A8R8G8B8:
        return "A8R8G8B8";
    case TEXFMT_A4R4G4B4:
        return "A4R4G4B4";
    case TEXFMT_R5G6B5:
        return "R5G6B5";
    case TEXFMT_PALETTE8:
        return "Palette8";
    default:
        return "";
    }
}

int TextureGrid::ChooseFormat(MemoryImage* image, IDirectDraw7* directDraw,
                              IDirectDrawPalette** palette)
{
    *palette = nullptr;
    image->FreeSoftwareCaches();
    // The scan precedes the reading of HasAlpha and HasTrans below, which decide whether a format
    // without alpha will do.
    image->ScanTransparency();
    int format = TEXFMT_A8R8G8B8;
    if (!image->HasAlpha && !image->HasTrans && (gSupportedTextureFormats & TEXFMT_R5G6B5) &&
        !(image->mTextureFlags & TEXFLAG_NO_565))
        format = TEXFMT_R5G6B5;
    // A palette texture takes precedence over both 565 and the alpha formats. The caller receives
    // the new palette and must release it.
    if (image->mPalette && image->mIndices && (gSupportedTextureFormats & TEXFMT_PALETTE8)) {
        PALETTEENTRY entries[kPaletteEntries];
        for (int i = 0; i < kPaletteEntries; ++i) {
            const DWORD c = image->mPalette[i];
            entries[i].peRed = BYTE(c >> 16);
            entries[i].peGreen = BYTE(c >> 8);
            entries[i].peBlue = BYTE(c);
            // With DDPCAPS_ALPHA, the flags byte of an entry carries its alpha.
            entries[i].peFlags = BYTE(c >> 24);
        }
        HRESULT result = directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA,
                                                   entries, palette, nullptr);
        if (SUCCEEDED(result) && *palette) {
            format = TEXFMT_PALETTE8;
        } else {
            *palette = nullptr;
            // A refused palette clears the format's bit in the global mask, so later images do not
            // try it again; this image falls back to the format chosen above.
            gSupportedTextureFormats &= ~DWORD(TEXFMT_PALETTE8);
        }
    }
    if (format == TEXFMT_A8R8G8B8) {
        const bool has4444 = gSupportedTextureFormats & TEXFMT_A4R4G4B4;
        const bool has8888 = gSupportedTextureFormats & TEXFMT_A8R8G8B8;
        // The preference for 4444 gives way when the device has only 8888. If it has neither, 4444
        // is returned, and creating the texture decides the outcome.
        if (image->mTextureFlags & TEXFLAG_PREFER_4444) {
            if (has4444 || !has8888)
                format = TEXFMT_A4R4G4B4;
        } else if (!has8888) {
            format = TEXFMT_A4R4G4B4;
        }
    }
    return format;
}

IDirectDrawSurface7* TextureGrid::CreateTexture(IDirect3DDevice7* device, IDirectDraw7* directDraw,
                                                int width, int height, int format)
{
    // Unbinds the texture of stage 0 before the new surface is created; if that fails, no texture
    // is made.
    if (D3DInterface::ReportError(device->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // Leaves it to Direct3D to move the texture into video memory when it is needed.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    desc.ddpfPixelFormat = PixelFormatOf(format);
    IDirectDrawSurface7* texture = nullptr;
    if (FAILED(directDraw->CreateSurface(&desc, &texture, nullptr)))
        return nullptr;
    return texture;
}

bool TextureGrid::CreateTextures(MemoryImage* image, IDirect3DDevice7* device,
                                 IDirectDraw7* directDraw)
{
    IDirectDrawPalette* palette = nullptr;
    const int format = ChooseFormat(image, directDraw, &palette);
    // When size, format and flags are unchanged, the existing textures are refilled in place; a
    // new change count alone does not force new ones.
    const bool create = mImageWidth != image->mWidth || mImageHeight != image->mHeight ||
                        mTextureFormat != format || mTextureFlags != image->mTextureFlags;
    if (create) {
        // Release comes before Layout, which drops the old tile pointers. The format is set here
        // too because FillTile reads the member, not the local value.
        ReleaseTextures();
        mTextureFormat = format;
        mTextureFlags = image->mTextureFlags;
        Layout(image);
    }
    // ChooseFormat makes a new palette on every successful palette choice, so the previous one is
    // released even when the textures stay. The grid keeps the new reference.
    if (mPalette)
        mPalette->Release();
    mPalette = palette;
    // Counted on creation only: a refill keeps the earlier total, whereas a rebuild starts from
    // the zero left by ReleaseTextures.
    if (create && mPalette)
        mTextureBytes += kPaletteBytes;

    int index = 0;
    // Stepping by the regular tile size visits as many positions as Layout made tiles, in the same
    // row order, so the running index matches.
    for (int y = 0; y < image->mHeight; y += mTileHeight) {
        for (int x = 0; x < image->mWidth; x += mTileWidth, ++index) {
            TextureTile& tile = mTiles[size_t(index)];
            if (create) {
                tile.mTexture =
                    CreateTexture(device, directDraw, tile.mWidth, tile.mHeight, format);
                if (!tile.mTexture) {
                    // Unusable until the next attempt; the image keeps its pixels.
                    mTextureFormat = TEXFMT_NONE;
                    return false;
                }
                mTextureBytes += tile.mWidth * tile.mHeight * BytesPerTexel(format);
            }
            // Refilled tiles take the new palette as well: the colours may
            // have changed with the pixels.
            if (mPalette)
                tile.mTexture->SetPalette(mPalette);
            FillTile(tile, image, x, y);
        }
    }
    // Recorded after the tiles have been handled, so a failed creation does not leave the grid
    // looking current.
    mImageWidth = image->mWidth;
    mImageHeight = image->mHeight;
    mChangeCount = image->mChangeCount;
    mTextureFormat = format;
    return true;
}

void TextureGrid::Refresh(MemoryImage* image, IDirect3DDevice7* device, IDirectDraw7* directDraw)
{
    // The change count catches edits to pixels that leave the size and flags alone.
    if (mTextureFormat == TEXFMT_NONE || image->mWidth != mImageWidth ||
        image->mHeight != mImageHeight || image->mChangeCount != mChangeCount ||
        image->mTextureFlags != mTextureFlags)
        CreateTextures(image, device, directDraw);
}

void TextureGrid::FillTile(const TextureTile& tile, MemoryImage* image, int x, int y)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (D3DInterface::ReportError(
            tile.mTexture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr),
            "Lock Texture"))
        return;
    // The image part under this tile, smaller at the right and bottom edges: in a 300-wide image
    // the tile at x 256 covers 44 columns.
    const int partWidth = std::min(mTileWidth, image->mWidth - x);
    const int partHeight = std::min(mTileHeight, image->mHeight - y);
    BYTE* texels = static_cast<BYTE*>(desc.lpSurface);
    if (texels) {
        // Texels beyond the image are cleared, so old contents do not remain beside an edge part.
        if (partWidth < mTileWidth || partHeight < mTileHeight)
            std::memset(texels, 0, size_t(desc.lPitch) * size_t(tile.mHeight));
        // Never past the texture, whatever size the device gave it.
        const int width = std::min(partWidth, int(desc.dwWidth ? desc.dwWidth : tile.mWidth));
        const int height = std::min(partHeight, int(desc.dwHeight ? desc.dwHeight : tile.mHeight));
        const bool indexed = image->mPalette && image->mIndices;
        // Full pixels are requested through GetBits only if the image has neither ready pixels nor
        // a complete palette with indices.
        const DWORD* bits = image->mBits;
        if (!bits && !indexed)
            bits = image->GetBits();
        for (int row = 0; row < height; ++row) {
            BYTE* out = texels + size_t(row) * size_t(desc.lPitch);
            // Image rows are packed at the image's width, while texture rows follow the pitch
            // reported by the lock.
            const size_t start = size_t(y + row) * size_t(image->mWidth) + size_t(x);
            const BYTE* indices = indexed ? image->mIndices + start : nullptr;
            const DWORD* pixels = indexed ? nullptr : bits + start;
            for (int col = 0; col < width; ++col) {
                // Indices are copied unchanged, since the attached palette supplies the colours.
                // ChooseFormat picks this format only when the image has indices, so the pointer
                // is set here.
                if (mTextureFormat == TEXFMT_PALETTE8) {
                    out[col] = indices[col];
                    continue;
                }
                // An indexed image in a direct colour format is expanded through its palette
                // first.
                const DWORD p = indexed ? image->mPalette[indices[col]] : pixels[col];
                switch (mTextureFormat) {
                case TEXFMT_A8R8G8B8:
                    reinterpret_cast<DWORD*>(out)[col] = p;
                    break;
                case TEXFMT_A4R4G4B4:
                    reinterpret_cast<WORD*>(out)[col] = To4444(p);
                    break;
                case TEXFMT_R5G6B5:
                    reinterpret_cast<WORD*>(out)[col] = To565(p);
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Runs even when the lock gave no pointer, to balance the successful Lock.
    D3DInterface::ReportError(tile.mTexture->Unlock(nullptr), "Texture Unlock");
}

// The position must lie inside the image, as the tile index is not checked. Width and height come
// in as the wanted size and go out cut to this tile, so a caller covers a larger area in several
// calls. The returned texture remains owned by the grid.
IDirectDrawSurface7* TextureGrid::GetTilePiece(int x, int y, int& width, int& height, float& uLeft,
                                               float& vTop, float& uRight, float& vBottom) const
{
    const int column = x / mTileWidth;
    const int row = y / mTileHeight;
    const TextureTile& tile = mTiles[size_t(row) * size_t(mColumns) + size_t(column)];
    const int lx = x % mTileWidth;
    const int ly = y % mTileHeight;
    // In a 300-wide image with tiles of 256 and 64, asking for 50 columns at x 250 yields 6;
    // asking for the other 44 at x 256 yields them from the second tile.
    width = std::min(width, tile.mWidth - lx);
    height = std::min(height, tile.mHeight - ly);
    // Coordinates are fractions of this tile's own texture, which may be smaller at an edge: 44
    // columns of a 64-wide tile end at 0.6875.
    uLeft = float(lx) / float(tile.mWidth);
    vTop = float(ly) / float(tile.mHeight);
    uRight = float(lx + width) / float(tile.mWidth);
    vBottom = float(ly + height) / float(tile.mHeight);
    return tile.mTexture;
}

// Fills bits, which must hold imageWidth times imageHeight pixels. Low bits lost in a 16-bit
// format do not come back. On a false result, earlier tiles may already have been written.
bool TextureGrid::ReadBack(int imageWidth, int imageHeight, DWORD* bits)
{
    // A grid whose textures could not all be made holds no picture.
    if (mTextureFormat == TEXFMT_NONE || !bits)
        return false;
    DWORD palette[kPaletteEntries] = {};
    if (mTextureFormat == TEXFMT_PALETTE8 && mPalette) {
        PALETTEENTRY entries[kPaletteEntries];
        if (SUCCEEDED(mPalette->GetEntries(0, 0, kPaletteEntries, entries))) {
            // Repacks the entries in the byte order ChooseFormat took them apart, with alpha from
            // the flags byte.
            for (int i = 0; i < kPaletteEntries; ++i)
                palette[i] = DWORD(entries[i].peFlags) << 24 | DWORD(entries[i].peRed) << 16 |
                             DWORD(entries[i].peGreen) << 8 | DWORD(entries[i].peBlue);
        }
    }
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            const TextureTile& tile = mTiles[size_t(row) * size_t(mColumns) + size_t(column)];
            if (!tile.mTexture)
                return false;
            DDSURFACEDESC2 desc;
            std::memset(&desc, 0, sizeof(desc));
            desc.dwSize = sizeof(desc);
            if (D3DInterface::ReportError(
                    tile.mTexture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr),
                    "Lock Texture"))
                return false;
            const int x = column * mTileWidth;
            const int y = row * mTileHeight;
            // The tile's own part only: a larger texture holds nothing of the
            // neighbouring parts.
            const int width = std::min({imageWidth - x, tile.mWidth, mTileWidth});
            const int height = std::min({imageHeight - y, tile.mHeight, mTileHeight});
            const BYTE* texels = static_cast<const BYTE*>(desc.lpSurface);
            for (int r = 0; texels && r < height; ++r) {
                const BYTE* in = texels + size_t(r) * size_t(desc.lPitch);
                // Tiles land at their place in the whole picture, whose rows are imageWidth pixels
                // apart.
                DWORD* out = bits + size_t(y + r) * size_t(imageWidth) + size_t(x);
                for (int c = 0; c < width; ++c) {
                    switch (mTextureFormat) {
                    case TEXFMT_A8R8G8B8:
                        out[c] = reinterpret_cast<const DWORD*>(in)[c];
                        break;
                    case TEXFMT_A4R4G4B4:
                        out[c] = From4444(reinterpret_cast<const WORD*>(in)[c]);
                        break;
                    case TEXFMT_R5G6B5:
                        out[c] = From565(reinterpret_cast<const WORD*>(in)[c]);
                        break;
                    case TEXFMT_PALETTE8:
                        out[c] = palette[in[c]];
                        break;
                    default:
                        break;
                    }
                }
            }
            D3DInterface::ReportError(tile.mTexture->Unlock(nullptr), "Texture Unlock");
        }
    }
    return true;
}

}  // namespace Vell
