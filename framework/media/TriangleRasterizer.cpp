/*
 * Turns a triangle strip into clipped fixed-point polygons. Rasterize gathers the draw flags,
 * texture record and colour record once, then sends each triangle through ClipTriangle, which
 * makes four one-sided passes over it. The remaining corners are converted to 16.16 numbers. As
 * RoutineFor returns null, the loop goes no further than that and destPixels is left unwritten.
 */
#include "framework/media/TriangleRasterizer.h"

#include <cmath>

#include "framework/media/MemoryImage.h"

namespace Vell {

namespace {

const float kFixedScale = 65536.0f;

enum Axis { AXIS_X, AXIS_Y };

float Coordinate(const TriVertex& v, Axis axis)
{
    return axis == AXIS_X ? v.mX : v.mY;
}

int ColorChannel(DWORD color, int shift)
{
    return int((color >> shift) & 0xFF);
}

// Blends the four 8-bit channels separately, so none carries into its neighbour. The cast drops
// the fraction: from 0 to 255 at t = 0.5 gives 127.
DWORD LerpColor(DWORD p, DWORD q, float t)
{
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int from = ColorChannel(p, shift), to = ColorChannel(q, shift);
        int value = int(t * float(to - from) + float(from));
        result |= DWORD(value & 0xFF) << shift;
    }
    return result;
}

TriVertex Crossing(const TriVertex& p, const TriVertex& q, Axis axis, float bound)
{
    float from = Coordinate(p, axis), to = Coordinate(q, axis);
    // ClipAgainst calls this only when the two ends lie on different sides of the bound, so the
    // divisor is not zero. From 10 to 30 with the bound at 15, t is 0.25.
    float t = (bound - from) / (to - from);
    TriVertex v;
    // The clipped coordinate takes the bound itself, so rounding cannot leave the new point
    // slightly outside.
    v.mX = axis == AXIS_X ? bound : p.mX + t * (q.mX - p.mX);
    v.mY = axis == AXIS_Y ? bound : p.mY + t * (q.mY - p.mY);
    v.mU = p.mU + t * (q.mU - p.mU);
    v.mV = p.mV + t * (q.mV - p.mV);
    v.mColor = LerpColor(p.mColor, q.mColor, t);
    return v;
}

// One pass of polygon clipping against a single bound: keeps the inside
// points and adds the crossing point of every edge that crosses it.
std::vector<TriVertex> ClipAgainst(const std::vector<TriVertex>& polygon, Axis axis, float bound,
                                   bool keepAbove)
{
    std::vector<TriVertex> out;
    size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const TriVertex& p = polygon[i];
        // The modulo pairs the last corner with the first, which closes the polygon.
        const TriVertex& q = polygon[(i + 1) % count];
        float pc = Coordinate(p, axis), qc = Coordinate(q, axis);
        // A point exactly on the bound counts as inside. An edge from there to the outside
        // therefore yields that point twice.
        bool pInside = keepAbove ? pc >= bound : pc <= bound;
        bool qInside = keepAbove ? qc >= bound : qc <= bound;
        if (pInside)
            out.push_back(p);
        if (pInside != qInside)
            out.push_back(Crossing(p, q, axis, bound));
    }
    return out;
}

int ToFixed(float value)
{
    float scaled = value * kFixedScale;
    // The negated test also catches NaN, whose cast to int would be undefined. 2147483520 is the
    // largest float below 2^31, so larger values saturate: 1.5 becomes 98304, while 32768 becomes
    // INT32_MAX.
    if (!(scaled > -2147483520.0f))
        return INT32_MIN;
    if (scaled > 2147483520.0f)
        return INT32_MAX;
    return int(scaled);
}

// Rounds down, so 256 and 300 both give 8; values below 2 give 0.
int FloorLog2(int value)
{
    int log = 0;
    while (value >= 2) {
        value >>= 1;
        ++log;
    }
    return log;
}

}  // namespace

std::vector<TriVertex> TriangleRasterizer::ClipTriangle(const TriVertex& a, const TriVertex& b,
                                                        const TriVertex& c, const Rect& clipRect)
{
    float left = float(clipRect.mX), top = float(clipRect.mY);
    // The right and bottom bounds are inclusive: position 0 and width 640 keep x up to 639. With
    // width 0 the bound is -1 and nothing survives.
    float right = float(clipRect.mX) + clipRect.mWidth - 1;
    float bottom = float(clipRect.mY) + clipRect.mHeight - 1;
    std::vector<TriVertex> polygon = {a, b, c};
    polygon = ClipAgainst(polygon, AXIS_X, left, true);
    if (polygon.size() < 3)
        return {};
    polygon = ClipAgainst(polygon, AXIS_X, right, false);
    if (polygon.size() < 3)
        return {};
    polygon = ClipAgainst(polygon, AXIS_Y, top, true);
    if (polygon.size() < 3)
        return {};
    polygon = ClipAgainst(polygon, AXIS_Y, bottom, false);
    if (polygon.size() < 3)
        return {};
    return polygon;
}

TriangleRasterizer::SpanRoutine TriangleRasterizer::RoutineFor(int)
{
    // No span routine is installed: software triangles are clipped and
    // prepared but change no pixel.
    return nullptr;
}

// These bits lie above the five draw flags, so both can be ORed into one index from 0 to 127. A
// format not listed counts as 8888.
int TriangleRasterizer::FormatBitsOf(int format)
{
    switch (format) {
    case PIXELFORMAT_888:
        return FORMATBITS_888;
    case PIXELFORMAT_565:
        return FORMATBITS_565;
    case PIXELFORMAT_555:
        return FORMATBITS_555;
    default:
        return FORMATBITS_8888;
    }
}

void TriangleRasterizer::Rasterize(const TriVertex* vertices, int count, MemoryImage* texture,
                                   const Color& color, int, const Rect& clipRect, void* destPixels,
                                   int pitch, int format, bool smooth, bool vertexColors)
{
    int flags = 0;
    TextureRecord textureRecord = {nullptr, 0, 0, 0, 0, 0, 0};
    if (texture) {
        texture->ScanTransparency();
        flags |= FLAG_TEXTURED;
        if (texture->HasAlpha || texture->HasTrans)
            flags |= FLAG_BLENDED;
        textureRecord.pixels = texture->GetBits();
        textureRecord.width = texture->mWidth;
        textureRecord.height = texture->mHeight;
        textureRecord.area = int(int64_t(texture->mWidth) * texture->mHeight);
        textureRecord.shift = 16 - FloorLog2(texture->mWidth);
        // The last texel's position in 16.16: width 256 gives 255 * 65536 = 16711680. The product
        // is formed in 64 bits and capped, which takes effect for widths above 32768.
        textureRecord.maxU =
            int(std::min<int64_t>((int64_t(texture->mWidth) - 1) * 65536, INT32_MAX));
        textureRecord.maxV =
            int(std::min<int64_t>((int64_t(texture->mHeight) - 1) * 65536, INT32_MAX));
    }
    if (smooth)
        flags |= FLAG_BLENDED | FLAG_SMOOTH;
    if (vertexColors)
        flags |= FLAG_VERTEX_COLORS;
    if (color != Color::White)
        flags |= FLAG_TINTED;
    ColorRecord colorRecord = {color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    SpanRoutine routine = RoutineFor(flags | FormatBitsOf(format));

    if (!vertices || count < 3)
        return;
    for (int k = 0; k + 2 < count; ++k) {
        // Odd triangles swap their last two corners to keep the winding of the even ones: vertices
        // 0 to 3 give (0, 1, 2) and (1, 3, 2).
        const TriVertex& a = vertices[k];
        const TriVertex& b = vertices[(k & 1) ? k + 2 : k + 1];
        const TriVertex& c = vertices[(k & 1) ? k + 1 : k + 2];
        std::vector<TriVertex> polygon = ClipTriangle(a, b, c, clipRect);
        if (polygon.size() < 3)
            continue;
        std::vector<FixedVertex> fixed(polygon.size());
        for (size_t i = 0; i < polygon.size(); ++i) {
            const TriVertex& v = polygon[i];
            FixedVertex& f = fixed[i];
            f.x = ToFixed(v.mX);
            f.y = ToFixed(v.mY);
            // Texture coordinates are scaled from 0..1 to texels first: 0.5 on a 256-wide texture
            // is 128, stored as 8388608.
            f.u = texture ? ToFixed(v.mU * float(textureRecord.width)) : 0;
            f.v = texture ? ToFixed(v.mV * float(textureRecord.height)) : 0;
            f.a = vertexColors ? ColorChannel(v.mColor, 24) << 16 : 0;
            f.r = vertexColors ? ColorChannel(v.mColor, 16) << 16 : 0;
            f.g = vertexColors ? ColorChannel(v.mColor, 8) << 16 : 0;
            f.b = vertexColors ? ColorChannel(v.mColor, 0) << 16 : 0;
        }
        if (!routine)
            continue;
        // A polygon of n corners splits into n - 2 triangles that share corner 0; five corners
        // give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        for (size_t i = 1; i + 1 < fixed.size(); ++i)
            routine(&fixed[0], &fixed[i], &fixed[i + 1], destPixels, pitch, &textureRecord,
                    &colorRecord);
    }
}

}  // namespace Vell
