// Draws pre-transformed primitives into a target's pixels: triangles with
// Direct3D 7's pixel centres and top-left fill rule, lines by the diamond
// exit rule without their last pixel, Gouraud colour, affine texture
// coordinates, point or bilinear sampling, and the blends of the state.
// Nothing is ever written outside the target's clip rectangle, whatever
// the vertices hold.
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

    // A vertex as the rasteriser reads it.
    struct Vertex {
        double x = 0;
        double y = 0;
        double u = 0;
        double v = 0;
        DWORD diffuse = 0xFFFFFFFF;
    };

private:
    void DrawTriangles(D3DPRIMITIVETYPE type, const Vertex* vertices, DWORD count);
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, bool oddInStrip);
    bool Culled(double area, bool oddInStrip) const;
    // Four vertices covering an axis-aligned rectangle with texture
    // coordinates along its axes: drawn row by row, one to one when the
    // texels line up with the pixels. False when the quad is not one.
    bool TryRectangle(const Vertex* quad, int opposite);
    void Line(const Vertex& a, const Vertex& b);
    void Point(const Vertex& p);
    void Plot(int x, int y, const Vertex& a, const Vertex& b, double t);

    RasterTarget mTarget;
    RasterState mState;
    SpanRenderer* mSpans;
};
