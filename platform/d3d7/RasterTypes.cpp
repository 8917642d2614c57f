/*
 * Translates a surface and a Direct3D vertex format into the records the rasteriser draws from.
 * The target borrows the surface's pixels, so it holds good while they stay in place.
 */
#include "platform/d3d7/RasterTypes.h"
#include "platform/ddraw/SoftSurface.h"

namespace {

PixelLayout LayoutOf(const SurfaceFormat& format)
{
    if (format.palettized)
        return PixelLayout::Palette8;
    if (format.bitsPerPixel == 16) {
        if (format.alphaMask)
            return PixelLayout::Argb4444;
        return format.greenMask == 0x7E0 ? PixelLayout::Rgb565 : PixelLayout::Rgb555;
    }
    if (format.bitsPerPixel == 24)
        return PixelLayout::Rgb888;
    // Any depth other than 16 or 24 ends here and is taken as 32 bits.
    return format.alphaMask ? PixelLayout::Argb8888 : PixelLayout::Xrgb8888;
}

}  // namespace

RasterTarget RasterTarget::Of(SoftSurface* surface, const RECT& clip)
{
    RasterTarget target;
    target.pixels = surface->Pixels();
    target.pitch = surface->Pitch();
    target.layout = LayoutOf(surface->Format());
    target.clip = clip;
    return target;
}

bool VertexLayout::FromFormat(DWORD vertexFormat, VertexLayout* layout)
{
    const DWORD known =
        D3DFVF_POSITION_MASK | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    // An unknown bit could stand for a field that shifts the offsets below, so the format is
    // refused.
    if ((vertexFormat & ~known) || (vertexFormat & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW)
        return false;
    const DWORD textureSets = (vertexFormat & D3DFVF_TEXCOUNT_MASK) >> 8;
    if (textureSets > 1)
        return false;
    VertexLayout made;
    int offset = 4 * int(sizeof(float));
    if (vertexFormat & D3DFVF_DIFFUSE) {
        made.diffuseOffset = offset;
        offset += int(sizeof(DWORD));
    }
    // Specular takes up room, but no offset is kept for it. With all fields present, diffuse lies
    // at 16, texture at 24 and the stride is 32.
    if (vertexFormat & D3DFVF_SPECULAR)
        offset += int(sizeof(DWORD));
    if (textureSets) {
        made.textureOffset = offset;
        offset += 2 * int(sizeof(float));
    }
    made.stride = offset;
    *layout = made;
    return true;
}
