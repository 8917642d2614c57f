// Draws pre-transformed primitives into a target's pixels: triangles with
// Direct3D 7's pixel centres and top-left fill rule, lines by the diamond
// exit rule without their last pixel, Gouraud colour, affine texture
// coordinates, point or bilinear sampling, and the blends of the state.
// Nothing is ever written outside the target's clip rectangle.
#pragma once

#include "platform/d3d7/RasterTypes.h"

class SpanRenderer;

class Rasterizer {
public:
    Rasterizer(const RasterTarget& target, const RasterState& state);

    void Draw(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices, DWORD count);

    // How the blend states combine: a named fast case or the general one.
    static BlendKind BlendKindOf(bool enabled, DWORD srcBlend, DWORD destBlend);

    // Fills the rectangle (already inside the target) with an 0xAARRGGBB colour.
    static void Clear(const RasterTarget& target, const RECT& area, D3DCOLOR color);

private:
    RasterTarget mTarget;
    RasterState mState;
};
