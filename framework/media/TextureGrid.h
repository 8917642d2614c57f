// The textures one image is drawn from in 3D: the image cut into
// power-of-two tiles, filled from its pixels, refilled when it changes and
// read back when the image has dropped its own pixels.
#pragma once

#include <string>
#include <vector>

#include "framework/media/TextureTile.h"
#include "platform/d3d7/D3D7.h"

namespace Vell {

class MemoryImage;

// Texture formats, one bit each (also in the video statistics).
enum TextureFormatId {
    TEXFMT_NONE = 0,
    TEXFMT_A8R8G8B8 = 1,
    TEXFMT_A4R4G4B4 = 2,
    TEXFMT_R5G6B5 = 4,
    TEXFMT_PALETTE8 = 8,
};

class TextureGrid {
public:
    std::vector<TextureTile> mTiles;  // columns x rows, row-major
    IDirectDrawPalette* mPalette;     // shared by all tiles in Palette8
    int mImageWidth;
    int mImageHeight;
    int mColumns;
    int mRows;
    int mTileWidth;
    int mTileHeight;
    int mChangeCount;
    int mTextureBytes;
    float mUExtent;  // image size measured in regular tiles
    float mVExtent;
    int mTextureFormat;  // 0: no usable textures
    int mTextureFlags;

    TextureGrid();
    ~TextureGrid();
    TextureGrid(const TextureGrid&) = delete;
    TextureGrid& operator=(const TextureGrid&) = delete;

    void Layout(MemoryImage* image);
    // Chooses the format, (re)creates the textures when needed and fills
    // them; false (format 0) when a texture could not be made.
    bool CreateTextures(MemoryImage* image, IDirect3DDevice7* device, IDirectDraw7* directDraw);
    void Refresh(MemoryImage* image, IDirect3DDevice7* device, IDirectDraw7* directDraw);
    void ReleaseTextures();
    // The tile under image pixel (x, y); width and height are trimmed to it.
    IDirectDrawSurface7* GetTilePiece(int x, int y, int& width, int& height, float& uLeft,
                                      float& vTop, float& uRight, float& vBottom) const;
    // Writes the texels back as 0xAARRGGBB into bits (image width x height).
    bool ReadBack(int imageWidth, int imageHeight, DWORD* bits);

    // Texture size for an image part; uses the renderer's texture limits.
    static void GetTileSize(int width, int height, bool exactPow2, bool adjust, int flags,
                            int& outWidth, int& outHeight);
    static int TileSizeFor(int length);
    static int BytesPerTexel(int format);
    static DDPIXELFORMAT PixelFormatOf(int format);
    // The format id an offered pixel format matches exactly, else 0.
    static int FormatIdOf(const DDPIXELFORMAT& format);
    static std::string FormatName(int format);

private:
    int ChooseFormat(MemoryImage* image, IDirectDraw7* directDraw, IDirectDrawPalette** palette);
    static IDirectDrawSurface7* CreateTexture(IDirect3DDevice7* device, IDirectDraw7* directDraw,
                                              int width, int height, int format);
    void FillTile(const TextureTile& tile, MemoryImage* image, int x, int y);
};

}  // namespace Vell
