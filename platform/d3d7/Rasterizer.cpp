/*
 * Turns points, lines and triangles with screen positions into horizontal spans cut to the
 * target's clip, and hands them to a SpanRenderer. Draw decodes the vertices, then picks Point,
 * Line or DrawTriangles, which tries a whole rectangle before it falls back to single triangles.
 * mSpans points at a renderer on Draw's stack, so the shape methods work only while Draw is
 * running. Coverage is worked out in doubles, while colours and texture coordinates go to the
 * spans as 16.16 fixed point. Clear bypasses the spans and stores pixels through PixelCodec.
 */
#include "platform/d3d7/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d7/PixelCodec.h"
#include "platform/d3d7/SpanRenderer.h"

namespace {

typedef Rasterizer::Vertex Vertex;

const double kFixedOne = 65536.0;
// Fixed-point values are held within this, so a span of any length steps
// far inside 64 bits whatever the vertices hold.
const double kFixedLimit = 1099511627776.0;  // 2^40

int64_t ToFixed(double value)
{
    // NaN is the one value unequal to itself. Converting it to an integer is undefined, so it
    // becomes 0.
    if (!(value == value))
        return 0;
    // Adding a half before the floor rounds to nearest: 2.5 gives 3 and -2.5 gives -2.
    return int64_t(std::floor(std::max(-kFixedLimit, std::min(kFixedLimit, value)) + 0.5));
}

Vertex ReadVertex(const BYTE* vertices, const VertexLayout& layout, DWORD index)
{
    const BYTE* at = vertices + size_t(index) * size_t(layout.stride);
    // Copied out with memcpy because the byte buffer promises no alignment. The third and fourth
    // floats are read but not kept: nothing here uses depth or perspective.
    float position[4];
    std::memcpy(position, at, sizeof(position));
    Vertex vertex;
    vertex.x = position[0];
    vertex.y = position[1];
    if (layout.diffuseOffset >= 0)
        std::memcpy(&vertex.diffuse, at + layout.diffuseOffset, sizeof(DWORD));
    if (layout.textureOffset >= 0) {
        float uv[2];
        std::memcpy(uv, at + layout.textureOffset, sizeof(uv));
        vertex.u = uv[0];
        vertex.v = uv[1];
    }
    return vertex;
}

bool PositionFinite(const Vertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// An edge always runs from its upper to its lower end (ties by x), so two
// triangles sharing it compute exactly the same crossings.
struct Edge {
    double x0, y0, x1, y1;

    Edge(const Vertex& a, const Vertex& b)
    {
        const bool aFirst = a.y < b.y || (a.y == b.y && a.x < b.x);
        const Vertex& upper = aFirst ? a : b;
        const Vertex& lower = aFirst ? b : a;
        x0 = upper.x;
        y0 = upper.y;
        x1 = lower.x;
        y1 = lower.y;
    }

    // Divides by the edge's height, so it must not be called on a horizontal edge. Triangle keeps
    // to this by choosing an edge whose lower end lies below the row.
    double XAt(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

// An attribute as a plane over the screen, anchored at the first vertex.
struct Plane {
    double x0 = 0, y0 = 0, a0 = 0, dx = 0, dy = 0;

    Plane() = default;
    Plane(const Vertex& p, const Vertex& q, const Vertex& r, double ap, double aq, double ar,
          double area)
        : x0(p.x), y0(p.y), a0(ap)
    {
        // Solves for the two gradients from the edges leaving p; area is twice the signed area and
        // must not be zero. With p (0,0), q (4,0), r (0,4) and values 0, 8, 4, area is 16, dx = 8
        // * 4 / 16 = 2 and dy = 4 * 4 / 16 = 1, so At(2, 1) is 5.
        const double e1x = q.x - p.x, e1y = q.y - p.y, e2x = r.x - p.x, e2y = r.y - p.y;
        dx = ((aq - ap) * e2y - (ar - ap) * e1y) / area;
        dy = ((ar - ap) * e1x - (aq - ap) * e2x) / area;
    }

    double At(double x, double y) const { return a0 + dx * (x - x0) + dy * (y - y0); }
};

// Index 0 is alpha, then red, green and blue; Triangle fills its colour planes in this order.
double ChannelOf(DWORD color, int index)
{
    return double((color >> (24 - 8 * index)) & 0xFF);
}

DWORD LerpColor(DWORD a, DWORD b, double t)
{
    DWORD out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        // Rounds to the nearest step: from 0 to 255 at t = 0.5 gives floor(128.0) = 128.
        const double value = std::floor(ca + (cb - ca) * t + 0.5);
        out |= DWORD(std::max(0.0, std::min(255.0, value))) << shift;
    }
    return out;
}

// Clamps a crossing to [low, high] as an int; NaN is reported by the caller.
int ClampedCeil(double value, LONG low, LONG high)
{
    const double c = std::ceil(value);
    // Written as a negation so that NaN also lands on low instead of reaching the int conversion.
    // The bounds are compared as doubles, since the value may lie outside the range of int.
    if (!(c > double(low)))
        return int(low);
    if (c > double(high))
        return int(high);
    return int(c);
}

template <PixelLayout L>
void FillRows(const RasterTarget& target, const RECT& area, DWORD color)
{
    for (LONG y = area.top; y < area.bottom; ++y) {
        BYTE* row = target.pixels + size_t(y) * size_t(target.pitch);
        for (LONG x = area.left; x < area.right; ++x)
            PixelCodec<L>::Store(row, int(x), color);
    }
}

}  // namespace

Rasterizer::Rasterizer(const RasterTarget& target, const RasterState& state)
    : mTarget(target), mState(state), mSpans(nullptr)
{
}

// ONE / ZERO leaves the source unchanged, so it counts as Replace even with blending enabled.
// Pairs without a kind of their own become General.
BlendKind Rasterizer::BlendKindOf(bool enabled, DWORD srcBlend, DWORD destBlend)
{
    if (!enabled || (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO))
        return BlendKind::Replace;
    if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        return BlendKind::AlphaBlend;
    if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        return BlendKind::AlphaAdd;
    if (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ONE)
        return BlendKind::Add;
    return BlendKind::General;
}

// The area is not cut to target.clip or to the surface, so the caller must pass one that lies
// inside the pixels. An empty or inverted area does nothing.
void Rasterizer::Clear(const RasterTarget& target, const RECT& area, D3DCOLOR color)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    switch (target.layout) {
    case PixelLayout::Rgb565:
        FillRows<PixelLayout::Rgb565>(target, area, color);
        break;
    case PixelLayout::Rgb555:
        FillRows<PixelLayout::Rgb555>(target, area, color);
        break;
    case PixelLayout::Argb8888:
        FillRows<PixelLayout::Argb8888>(target, area, color);
        break;
    case PixelLayout::Rgb888:
        FillRows<PixelLayout::Rgb888>(target, area, color);
        break;
    default:
        FillRows<PixelLayout::Xrgb8888>(target, area, color);
        break;
    }
}

void Rasterizer::Draw(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices,
                      DWORD count)
{
    const RECT& clip = mTarget.clip;
    if (clip.right <= clip.left || clip.bottom <= clip.top || count == 0)
        return;
    SpanRenderer spans(mTarget, mState);
    // The shape methods reach the renderer through this pointer, so it is set before the first of
    // them runs and cleared before the local object goes away.
    mSpans = &spans;
    // Decoded once up front, since strips and fans use the same vertex several times. The buffer
    // must hold count * stride bytes.
    std::vector<Vertex> read(count);
    for (DWORD i = 0; i < count; ++i)
        read[i] = ReadVertex(vertices, layout, i);
    switch (type) {
    case D3DPT_POINTLIST:
        for (const Vertex& vertex : read)
            Point(vertex);
        break;
    case D3DPT_LINELIST:
        // A vertex left without a partner is ignored: five vertices make two lines. Testing i + 1
        // < count rather than i < count - 1 also keeps unsigned counts from wrapping.
        for (DWORD i = 0; i + 1 < count; i += 2)
            Line(read[i], read[i + 1]);
        break;
    case D3DPT_LINESTRIP:
        for (DWORD i = 0; i + 1 < count; ++i)
            Line(read[i], read[i + 1]);
        break;
    default:
        DrawTriangles(type, read.data(), count);
        break;
    }
    mSpans = nullptr;
}

void Rasterizer::DrawTriangles(D3DPRIMITIVETYPE type, const Vertex* vertices, DWORD count)
{
    const int kQuad = 4;
    switch (type) {
    case D3DPT_TRIANGLELIST:
        for (DWORD i = 0; i + 2 < count; i += 3)
            Triangle(vertices[i], vertices[i + 1], vertices[i + 2], false);
        break;
    case D3DPT_TRIANGLESTRIP:
        // The second argument is the corner diagonal to vertex 0: the last one in a strip, whose
        // triangles share edge 1-2, but vertex 2 in a fan, whose triangles share edge 0-2. A true
        // result can also mean that the quad was culled or clipped away, so nothing is left to
        // draw.
        if (count == kQuad && TryRectangle(vertices, 3))
            return;
        // The winding of strip triangles alternates, so the odd ones are flagged for Culled.
        for (DWORD i = 0; i + 2 < count; ++i)
            Triangle(vertices[i], vertices[i + 1], vertices[i + 2], (i & 1) != 0);
        break;
    case D3DPT_TRIANGLEFAN:
        if (count == kQuad && TryRectangle(vertices, 2))
            return;
        for (DWORD i = 1; i + 1 < count; ++i)
            Triangle(vertices[0], vertices[i], vertices[i + 1], false);
        break;
    default:
        break;
    }
}

// Screen y runs down, so a positive area is a clockwise triangle; odd
// triangles of a strip have their order reversed.
bool Rasterizer::Culled(double area, bool oddInStrip) const
{
    const double winding = oddInStrip ? -area : area;
    if (mState.cullMode == D3DCULL_CW)
        return winding > 0;
    if (mState.cullMode == D3DCULL_CCW)
        return winding < 0;
    // Any other mode, D3DCULL_NONE among them, keeps both windings.
    return false;
}

// Fills the triangle row by row between its long edge and the two short ones. Pixel centres sit on
// whole coordinates, and both rows and columns run from the ceiling of the start up to, but not
// including, the ceiling of the end. A span from 2.0 to 5.0 covers 2, 3 and 4, and a neighbour
// starting at 5.0 takes 5, so shared edges leave no gap and draw no pixel twice.
void Rasterizer::Triangle(const Vertex& a, const Vertex& b, const Vertex& c, bool oddInStrip)
{
    if (!PositionFinite(a) || !PositionFinite(b) || !PositionFinite(c))
        return;
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // A zero area has no pixels and would divide by zero in Plane.
    if (!(area != 0) || !std::isfinite(area) || Culled(area, oddInStrip))
        return;
    const Vertex* sorted[3] = {&a, &b, &c};
    // Sorts pointers and leaves a, b and c in place, because the flat colour and the attribute
    // planes still depend on the order given.
    std::sort(sorted, sorted + 3, [](const Vertex* p, const Vertex* q) { return p->y < q->y; });
    const Vertex& top = *sorted[0];
    const Vertex& mid = *sorted[1];
    const Vertex& bottom = *sorted[2];
    const RECT& clip = mTarget.clip;
    const int yStart = ClampedCeil(top.y, clip.top, clip.bottom);
    const int yEnd = ClampedCeil(bottom.y, clip.top, clip.bottom);
    if (yEnd <= yStart)
        return;
    const Edge longEdge(top, bottom);
    const Edge upperEdge(top, mid);
    const Edge lowerEdge(mid, bottom);

    // Flat shading takes the first vertex's colour, as Direct3D does.
    const bool gouraud = !mState.flatShade && (a.diffuse != b.diffuse || a.diffuse != c.diffuse);
    // Interpolating between alphas of 0xFF stays at 0xFF, so one answer holds for the whole
    // triangle. It covers vertex alpha alone, not the texture's.
    const bool opaque = gouraud ? (a.diffuse >> 24) == 0xFF && (b.diffuse >> 24) == 0xFF &&
                                      (c.diffuse >> 24) == 0xFF
                                : (a.diffuse >> 24) == 0xFF;
    Plane u, v, color[4];
    if (mState.textured) {
        // Scales coordinates to texels in 16.16: u = 0.5 on a 64-wide texture is 32 texels, or
        // 2097152.
        const double w = mState.texture.width * kFixedOne;
        const double h = mState.texture.height * kFixedOne;
        u = Plane(a, b, c, a.u * w, b.u * w, c.u * w, area);
        v = Plane(a, b, c, a.v * h, b.v * h, c.v * h, area);
    }
    if (gouraud) {
        for (int k = 0; k < 4; ++k)
            color[k] = Plane(a, b, c, ChannelOf(a.diffuse, k) * kFixedOne,
                             ChannelOf(b.diffuse, k) * kFixedOne,
                             ChannelOf(c.diffuse, k) * kFixedOne, area);
    }
    SpanAttributes span;
    span.gouraud = gouraud;
    span.flat = a.diffuse;
    // Steps along x are the same in every row, so they are set once. Planes not filled in above
    // stay zero and give zero steps.
    span.du = ToFixed(u.dx);
    span.dv = ToFixed(v.dx);
    for (int k = 0; k < 4; ++k)
        span.colorStep[k] = ToFixed(color[k].dx);
    for (int y = yStart; y < yEnd; ++y) {
        const double row = y;
        double left = longEdge.XAt(row);
        // A row exactly at mid.y takes the lower edge. With a flat top, mid.y equals top.y, so the
        // horizontal upper edge is not evaluated; with a flat bottom, the rows end before the
        // lower edge would be.
        double right = (row < mid.y ? upperEdge : lowerEdge).XAt(row);
        if (left != left || right != right)
            continue;
        // The middle vertex may lie on either side of the long edge.
        if (left > right)
            std::swap(left, right);
        const int xs = ClampedCeil(left, clip.left, clip.right);
        const int xe = ClampedCeil(right, clip.left, clip.right);
        if (xe <= xs)
            continue;
        if (mState.textured) {
            // Evaluated at the clipped start of each row, so pixels cut off on the left are
            // accounted for and rounding does not build up from row to row.
            span.u = ToFixed(u.At(xs, row));
            span.v = ToFixed(v.At(xs, row));
        }
        if (gouraud) {
            for (int k = 0; k < 4; ++k)
                span.color[k] = ToFixed(color[k].At(xs, row));
        }
        mSpans->Render(xs, y, xe - xs, span, opaque);
    }
}

// Draws four vertices as one axis-aligned rectangle when colour and texture allow it. Returns true
// once the quad is dealt with, even if no pixel was written, and false when the caller must draw
// the two triangles instead.
bool Rasterizer::TryRectangle(const Vertex* quad, int opposite)
{
    const Vertex& p = quad[0];
    const Vertex& q = quad[opposite];
    const Vertex* others[2];
    int found = 0;
    for (int i = 1; i < 4; ++i) {
        if (i != opposite)
            others[found++] = &quad[i];
    }
    // Without width or height there is no rectangle, and the step divisions below would divide by
    // zero.
    if (!PositionFinite(p) || !PositionFinite(q) || p.x == q.x || p.y == q.y)
        return false;
    // The other two corners share x with one of p, q and y with the other,
    // with the texture coordinates to match.
    const Vertex& first = others[0]->x == p.x ? *others[0] : *others[1];
    const Vertex& second = others[0]->x == p.x ? *others[1] : *others[0];
    if (first.x != p.x || first.y != q.y || second.x != q.x || second.y != p.y)
        return false;
    const DWORD diffuse = p.diffuse;
    if (q.diffuse != diffuse || first.diffuse != diffuse || second.diffuse != diffuse)
        return false;
    // Requires u to depend on x alone and v on y alone, so that one step per axis describes the
    // whole mapping.
    if (mState.textured && (first.u != p.u || first.v != q.v || second.u != q.u || second.v != p.v))
        return false;
    // The first triangle decides for both: in a strip the second is reversed but also flagged odd,
    // and in a fan the two wind the same way.
    const double area =
        (quad[1].x - p.x) * (quad[2].y - p.y) - (quad[2].x - p.x) * (quad[1].y - p.y);
    if (Culled(area, false))
        return true;

    // The diagonal may run either way, so left/right and top/bottom are picked separately and may
    // name different vertices.
    const Vertex& leftCorner = p.x < q.x ? p : q;
    const Vertex& rightCorner = p.x < q.x ? q : p;
    const Vertex& topCorner = p.y < q.y ? p : q;
    const Vertex& bottomCorner = p.y < q.y ? q : p;
    const RECT& clip = mTarget.clip;
    // Uses the same ceiling rule as Triangle, so rectangles and triangles that share an edge meet
    // exactly.
    const int xs = ClampedCeil(leftCorner.x, clip.left, clip.right);
    const int xe = ClampedCeil(rightCorner.x, clip.left, clip.right);
    const int ys = ClampedCeil(topCorner.y, clip.top, clip.bottom);
    const int ye = ClampedCeil(bottomCorner.y, clip.top, clip.bottom);
    if (xe <= xs || ye <= ys)
        return true;
    SpanAttributes span;
    span.flat = diffuse;
    const bool opaque = (diffuse >> 24) == 0xFF;
    if (!mState.textured) {
        for (int y = ys; y < ye; ++y)
            mSpans->Render(xs, y, xe - xs, span, opaque);
        return true;
    }
    const RasterTexture& texture = mState.texture;
    const double w = texture.width * kFixedOne;
    const double h = texture.height * kFixedOne;
    const double uStep = (rightCorner.u - leftCorner.u) * w / (rightCorner.x - leftCorner.x);
    const double vStep = (bottomCorner.v - topCorner.v) * h / (bottomCorner.y - topCorner.y);
    span.du = ToFixed(uStep);
    // Moves the coordinate from the corner to the first pixel drawn, which covers both a
    // fractional corner and a clipped one.
    span.u = ToFixed(leftCorner.u * w + (xs - leftCorner.x) * uStep);
    const int64_t dv = ToFixed(vStep);
    const int64_t firstV = ToFixed(topCorner.v * h + (ys - topCorner.y) * vStep);
    const int64_t kOne = int64_t(1) << 16;
    const int64_t kHalf = kOne / 2;
    const int64_t tx = span.u >> 16;
    const int64_t ty = firstV >> 16;
    // A fraction of one half is the middle of a texel, where linear filtering takes nothing from
    // the neighbours and a plain copy gives the same result.
    const bool centred = (span.u & 0xFFFF) == kHalf && (firstV & 0xFFFF) == kHalf;
    // The copy needs one texel per pixel on both axes and a source block wholly inside the
    // texture, so that no wrapping or clamping arises: on a 64-wide texture, tx = 60 allows 4
    // pixels but not 5.
    const bool oneToOne = span.du == kOne && dv == kOne && (centred || !mState.linear) && tx >= 0 &&
                          tx + (xe - xs) <= texture.width && ty >= 0 &&
                          ty + (ye - ys) <= texture.height;
    for (int y = ys; y < ye; ++y) {
        if (oneToOne) {
            mSpans->RenderCopy(xs, y, xe - xs, int(tx), int(ty) + (y - ys), diffuse);
            continue;
        }
        span.v = firstV + dv * (y - ys);
        mSpans->Render(xs, y, xe - xs, span, opaque);
    }
    return true;
}

// Diamond exit rule: a pixel is drawn when the segment leaves the diamond
// around its centre; the pixel where the segment ends is left to the next.
void Rasterizer::Line(const Vertex& a, const Vertex& b)
{
    if (!PositionFinite(a) || !PositionFinite(b))
        return;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // A segment without length has no direction and would divide by zero in the slope.
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // Stepping along the longer axis keeps the slope within -1 to 1, so each column needs at most
    // one pixel.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    // For a line from x = 5 to x = 1 the sign is -1: s0 is -5, s1 is -1, and column -3 is plotted
    // at x = 3.
    const double sign = (xMajor ? dx : dy) > 0 ? 1.0 : -1.0;
    // Major coordinates mirrored so that they grow along the segment.
    const double s0 = sign * (xMajor ? a.x : a.y);
    const double s1 = sign * (xMajor ? b.x : b.y);
    const double m0 = xMajor ? a.y : a.x;
    const double m1 = xMajor ? b.y : b.x;
    const double slope = (m1 - m0) / (s1 - s0);
    const RECT& clip = mTarget.clip;
    const LONG majorLow = xMajor ? clip.left : clip.top;
    const LONG majorHigh = xMajor ? clip.right : clip.bottom;
    const LONG minorLow = xMajor ? clip.top : clip.left;
    const LONG minorHigh = xMajor ? clip.bottom : clip.right;
    // Mirrored columns whose actual position lies inside the clip.
    const double firstColumn =
        std::max(std::ceil(s0 - 0.5), sign > 0 ? double(majorLow) : -double(majorHigh - 1));
    // A diamond is left between 0 and 0.5 past its column, so the candidates run from ceil(s0 -
    // 0.5) to the last column below s1: a segment from 1.2 to 4.0 tries 1, 2 and 3. Cutting both
    // ends to the clip also bounds the loop for very long lines.
    const double lastColumn =
        std::min(std::ceil(s1) - 1, sign > 0 ? double(majorHigh - 1) : -double(majorLow));
    for (double column = firstColumn; column <= lastColumn; column += 1.0) {
        const double minor = m0 + slope * (column - s0);
        const double centre = std::floor(minor + 0.5);
        const double d = minor - centre;
        double exitOffset = 1.0;
        // The diamond's far side is two slanted edges, one for each sign of the minor offset. Each
        // crossing counts only if the segment is on that edge's side there. With slope 0 and d =
        // 0.25 the first edge gives 0.25 and is kept; the second gives 0.75 and is rejected.
        if (1 + slope > 0) {
            const double s = (0.5 - d) / (1 + slope);
            if (d + slope * s >= 0)
                exitOffset = std::min(exitOffset, s);
        }
        if (1 - slope > 0) {
            const double s = (0.5 + d) / (1 - slope);
            if (d + slope * s <= 0)
                exitOffset = std::min(exitOffset, s);
        }
        const double exit = column + exitOffset;
        // An offset still at 1.0 means neither edge was crossed. Exits before the start or at or
        // beyond the end are dropped, so a level line from 1 to 4 exits at 1.5, 2.5 and 3.5 and
        // draws 1, 2 and 3.
        if (exitOffset > 0.5 || exit < s0 || exit >= s1)
            continue;
        if (centre < double(minorLow) || centre >= double(minorHigh))
            continue;
        const int major = int(sign * column);
        // The first column may lie up to half a pixel before the start, so t is held to 0 to 1 to
        // keep colours and texture coordinates between the two ends.
        const double t = std::max(0.0, std::min(1.0, (column - s0) / (s1 - s0)));
        if (xMajor)
            Plot(major, int(centre), a, b, t);
        else
            Plot(int(centre), major, a, b, t);
    }
}

void Rasterizer::Point(const Vertex& p)
{
    if (!PositionFinite(p))
        return;
    // Picks the nearest pixel, with halves going up: 2.5 draws at 3. The clip test is made on
    // doubles, so a huge coordinate is rejected before the conversion to int.
    const double x = std::floor(p.x + 0.5);
    const double y = std::floor(p.y + 0.5);
    const RECT& clip = mTarget.clip;
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
        return;
    Plot(int(x), int(y), p, p, 0.0);
}

// Draws one pixel as a span of length 1, with the attributes taken at fraction t from a to b. It
// does no clipping, so the caller must have checked x and y.
void Rasterizer::Plot(int x, int y, const Vertex& a, const Vertex& b, double t)
{
    SpanAttributes span;
    // Flat shading uses the first vertex of the segment, in line with Triangle.
    span.flat = mState.flatShade ? a.diffuse : LerpColor(a.diffuse, b.diffuse, t);
    if (mState.textured) {
        span.u = ToFixed((a.u + (b.u - a.u) * t) * mState.texture.width * kFixedOne);
        span.v = ToFixed((a.v + (b.v - a.v) * t) * mState.texture.height * kFixedOne);
    }
    mSpans->Render(x, y, 1, span, (span.flat >> 24) == 0xFF);
}
