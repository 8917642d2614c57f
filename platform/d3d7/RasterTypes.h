// The records the software rasteriser works on: where it draws, the
// texture it reads, the states it blends with and the vertex layout.
#pragma once

#include "platform/d3d7/D3D7.h"

class SoftSurface;

enum class PixelLayout { Rgb565, Rgb555, Xrgb8888, Argb8888, Argb4444, Palette8, Rgb888 };

// Destination pixels and the rectangle a draw may write (already inside
// the surface).
struct RasterTarget {
    BYTE* pixels = nullptr;
    int pitch = 0;
    PixelLayout layout = PixelLayout::Xrgb8888;
    RECT clip = {0, 0, 0, 0};

    static RasterTarget Of(SoftSurface* surface, const RECT& clip);
};

struct RasterTexture {
    const BYTE* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Argb8888;
    // 256 colours 0xAARRGGBB for Palette8.
    const DWORD* palette = nullptr;
};

enum class BlendKind {
    Replace,     // ONE / ZERO or blending off
    AlphaBlend,  // SRCALPHA / INVSRCALPHA
    AlphaAdd,    // SRCALPHA / ONE
    Add,         // ONE / ONE
    General,     // any other pair of factors
};

struct RasterState {
    bool textured = false;
    RasterTexture texture;
    bool linear = false;
    bool wrapU = true;
    bool wrapV = true;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
    DWORD textureFactor = 0xFFFFFFFF;
    BlendKind blend = BlendKind::Replace;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    DWORD cullMode = D3DCULL_CCW;
    bool flatShade = false;
};

// Where the fields of one vertex lie; positions are always pre-transformed.
struct VertexLayout {
    int stride = 0;
    int diffuseOffset = -1;
    int textureOffset = -1;

    // False for formats the device does not draw (anything but XYZRHW with
    // optional diffuse, specular and at most one texture coordinate set).
    static bool FromFormat(DWORD vertexFormat, VertexLayout* layout);
};
