// The renderer's drawing operations: image blits through any transform,
// textured triangles, lines, rectangles and polygons, all as pre-transformed
// vertices, with the polygon clipper for clip rectangles and texture tiles.
#include <algorithm>
#include <cmath>

#include "framework/media/Color.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/Mat3.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/Point.h"
#include "framework/media/Rect.h"
#include "framework/media/TextureGrid.h"
#include "framework/media/Transform2D.h"
#include "framework/media/TriVertex.h"
#include "framework/media/VertexList.h"

namespace Vell {

namespace {

// Texel centres sit on pixel centres with this shift.
const float kPixelCentre = 0.5f;
// Sizes the stack array in DrawTrianglesOneTexture: 100 triangles of 3 corners make 300 vertices
// for one draw call.
const int kTrianglesPerBatch = 100;

// The fixed z of 0 and rhw of 1 keep the vertex flat on the screen, so u and v run evenly across a
// triangle without perspective.
TexturedVertex MakeVertex(float x, float y, float u, float v, DWORD diffuse)
{
    TexturedVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.0f;
    vertex.rhw = 1.0f;
    vertex.diffuse = diffuse;
    vertex.specular = 0;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// Blends the four bytes separately, so their order in the DWORD does not matter. Halfway from 0x00
// to 0xFF is 127.5, cut to 127. The clamp keeps a rounding error from spilling into the next byte.
DWORD LerpColor(DWORD from, DWORD to, float t)
{
    if (from == to)
        return from;
    DWORD result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        const int channel = int(float(a) + t * float(b - a));
        result |= DWORD(std::clamp(channel, 0, 255)) << shift;
    }
    return result;
}

// Finds where the edge from previous to current meets the bound and interpolates position, texture
// coordinates and colour by the same fraction. An edge running from 10 to 30 with its bound at 15
// gives t = 5 / 20 = 0.25. The rest of the vertex is copied from previous.
TexturedVertex Intersect(const TexturedVertex& previous, const TexturedVertex& current, int coord,
                         float bound)
{
    const float from = previous.Coord(coord);
    // ClipPass calls this only when one end is inside and the other outside, so the two
    // coordinates differ and the divisor is not zero.
    const float t = (bound - from) / (current.Coord(coord) - from);
    TexturedVertex vertex = previous;
    vertex.x = previous.x + t * (current.x - previous.x);
    vertex.y = previous.y + t * (current.y - previous.y);
    vertex.u = previous.u + t * (current.u - previous.u);
    vertex.v = previous.v + t * (current.v - previous.v);
    vertex.diffuse = LerpColor(previous.diffuse, current.diffuse, t);
    return vertex;
}

// One Sutherland-Hodgman pass: keeps the side of coord >= bound (lower)
// or coord < bound (upper).
void ClipPass(VertexList& polygon, VertexList& scratch, int coord, float bound, bool lower)
{
    // A polygon of fewer than two points has no edge to cut and stays as it is; DrawFan later
    // drops anything below three points.
    const int count = polygon.Count();
    if (count < 2)
        return;
    scratch.Clear();
    // The test is half open, but a point exactly on the upper bound is not lost: its neighbour
    // inside produces a cut at that same place, with t at 0 or 1.
    auto inside = [=](const TexturedVertex& v) {
        return lower ? v.Coord(coord) >= bound : v.Coord(coord) < bound;
    };
    // Starting from the last vertex makes the closing edge, last to first, the first one handled.
    // With a lower bound of 0 and corners at -10, 10 and 10, that edge yields a cut at 0, the next
    // yields another cut and a corner, and the last yields a corner: four points in all.
    TexturedVertex previous = polygon[count - 1];
    for (int i = 0; i < count; ++i) {
        const TexturedVertex& current = polygon[i];
        const bool previousInside = inside(previous);
        const bool currentInside = inside(current);
        if (previousInside && currentInside) {
            scratch.Add(current);
        } else if (previousInside) {
            // The edge leaves the kept side, so only the cut point goes out; current is dropped.
            scratch.Add(Intersect(previous, current, coord, bound));
        } else if (currentInside) {
            // The edge comes back in. The cut point has to precede current, or the outline would
            // cross itself and no longer work as a fan.
            scratch.Add(Intersect(previous, current, coord, bound));
            scratch.Add(current);
        }
        previous = current;
    }
    // The result goes back into polygon because the next pass reads from there; scratch is only
    // working space shared by the passes.
    polygon.Clear();
    for (int i = 0; i < scratch.Count(); ++i)
        polygon.Add(scratch[i]);
}

// Each pass trims what the one before left, so the order of the four edges does not change the
// covered area. A clip with mX 10 and mWidth 20 keeps x from 10 to 30. A polygon wholly outside
// ends up empty.
void ClipToRect(VertexList& polygon, const Rect& clip)
{
    VertexList scratch;
    ClipPass(polygon, scratch, TexturedVertex::COORD_X, float(clip.mX), true);
    ClipPass(polygon, scratch, TexturedVertex::COORD_Y, float(clip.mY), true);
    ClipPass(polygon, scratch, TexturedVertex::COORD_X, float(clip.mX + clip.mWidth), false);
    ClipPass(polygon, scratch, TexturedVertex::COORD_Y, float(clip.mY + clip.mHeight), false);
}

// Does the same in texture space. The caller must first shift and scale u and v so that the wanted
// tile spans 0 to 1. Since Intersect moves x and y along with u and v, cutting the texture
// coordinates also cuts the shape on screen.
void ClipToTile(VertexList& polygon)
{
    VertexList scratch;
    ClipPass(polygon, scratch, TexturedVertex::COORD_U, 0.0f, true);
    ClipPass(polygon, scratch, TexturedVertex::COORD_V, 0.0f, true);
    ClipPass(polygon, scratch, TexturedVertex::COORD_U, 1.0f, false);
    ClipPass(polygon, scratch, TexturedVertex::COORD_V, 1.0f, false);
}

// Uses the same half-open bounds as ClipPass. When all four corners of a quad pass, the whole quad
// lies inside, because both shapes are convex, and clipping can be skipped.
bool InsideClip(const TexturedVertex& v, const Rect& clip)
{
    return float(clip.mX) <= v.x && v.x < float(clip.mX + clip.mWidth) && float(clip.mY) <= v.y &&
           v.y < float(clip.mY + clip.mHeight);
}

// Source rectangles reaching outside the image draw nothing.
bool SourceInside(const MemoryImage* image, const Rect& src)
{
    // Touching the far edge is allowed: an image 64 wide accepts mX 32 with mWidth 32, but not mX
    // 33 with the same width.
    return src.mWidth > 0 && src.mHeight > 0 && src.mX >= 0 && src.mY >= 0 &&
           src.mX + src.mWidth <= image->mWidth && src.mY + src.mHeight <= image->mHeight;
}

// Walks the texture tiles under a source rectangle row by row, handing each
// piece to `draw` with its place: (startX, startY) plus the widths and
// heights of the pieces before it.
template <typename Draw>
void ForEachTilePiece(const TextureGrid& grid, const Rect& srcRect, float startX, float startY,
                      Draw draw)
{
    // GetTilePiece is given the size still wanted and the loops advance by the size it leaves in
    // width and height, so both must stay above 0. If 300 wanted texels are cut to 256, the next
    // piece starts 256 further on, in the source and on the target alike, with 44 left.
    const int right = srcRect.mX + srcRect.mWidth;
    const int bottom = srcRect.mY + srcRect.mHeight;
    float py = startY;
    for (int sy = srcRect.mY; sy < bottom;) {
        float px = startX;
        int rowHeight = bottom - sy;
        for (int sx = srcRect.mX; sx < right;) {
            int width = right - sx;
            // Asked afresh for each piece, since the call before may have reduced its own copy.
            int height = bottom - sy;
            float uLeft, vTop, uRight, vBottom;
            IDirectDrawSurface7* texture =
                grid.GetTilePiece(sx, sy, width, height, uLeft, vTop, uRight, vBottom);
            draw(texture, px, py, width, height, uLeft, vTop, uRight, vBottom);
            sx += width;
            px += float(width);
            // The row advances by the height of its last piece, which relies on all pieces of one
            // row being equally high.
            rowHeight = height;
        }
        sy += rowHeight;
        py += float(rowHeight);
    }
}

}  // namespace

// Clamping comes before shifting, so a channel of 300 becomes 255 instead of running into its
// neighbour. Alpha 255, red 255, green 128 and blue 0 pack to 0xFFFF8000.
DWORD D3DInterface::PackColor(const Color& color)
{
    auto channel = [](int value) { return DWORD(std::clamp(value, 0, 255)); };
    return channel(color.mAlpha) << 24 | channel(color.mRed) << 16 | channel(color.mGreen) << 8 |
           channel(color.mBlue);
}

// Mode 0 mixes the source over the target by its alpha. Any other mode adds the alpha-weighted
// source to the target, which can only brighten it.
void D3DInterface::SetBlendMode(int drawMode, const Color&, Image*)
{
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                               drawMode != 0 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

// Skips the device calls when the wanted filter is already on. This holds only while
// gLinearFiltering agrees with the device: if they drift apart, the early return leaves the old
// filter in place.
void D3DInterface::SetLinearFilter(IDirect3DDevice7* device, bool on)
{
    if (on == gLinearFiltering)
        return;
    const char* context = on ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    ReportError(
        device->SetTextureStageState(0, D3DTSS_MINFILTER, on ? D3DTFN_LINEAR : D3DTFN_POINT),
        context);
    ReportError(
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, on ? D3DTFG_LINEAR : D3DTFG_POINT),
        context);
    // Even in smooth mode the nearest mip level is picked, without blending between two levels.
    ReportError(device->SetTextureStageState(0, D3DTSS_MIPFILTER, on ? D3DTFP_POINT : D3DTFP_NONE),
                context);
    gLinearFiltering = on;
}

// The shared opening of the image draws. A null result means nothing may be drawn; otherwise the
// frame has begun, the texture is prepared, and blending and filter are set. Callers read
// mTextureGrid only after this succeeds.
MemoryImage* D3DInterface::BeginImageDraw(Image* image, int drawMode, bool smooth)
{
    if (!BeginFrame())
        return nullptr;
    // The cast yields null for a null image or one of another class, so PrepareTexture has to cope
    // with null.
    MemoryImage* memoryImage = dynamic_cast<MemoryImage*>(image);
    if (!PrepareTexture(memoryImage))
        return nullptr;
    SetBlendMode(drawMode, Color::White, image);
    SetLinearFilter(mD3DDevice, smooth);
    return memoryImage;
}

// n points make n - 2 triangles, all sharing the first point, which fits the convex outlines the
// clipper returns. Polygons clipped down to fewer than three points end here without a device
// call.
void D3DInterface::DrawFan(VertexList& vertices, const char* context)
{
    if (vertices.Count() <= 2)
        return;
    ReportError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, kTexturedVertexFormat, vertices.Data(),
                                          DWORD(vertices.Count()), 0),
                context);
}

// The direct path for unscaled, unclipped images: each tile piece becomes a quad of its own size,
// with no matrix involved.
void D3DInterface::DrawImage(Image* image, float x, float y, const Rect& srcRect,
                             const Color& color, int drawMode, bool smooth)
{
    MemoryImage* source = BeginImageDraw(image, drawMode, smooth);
    if (!source || !SourceInside(source, srcRect))
        return;
    const DWORD diffuse = PackColor(color);
    auto drawPiece = [&](IDirectDrawSurface7* texture, float px, float py, int width, int height,
                         float uLeft, float vTop, float uRight, float vBottom) {
        // Direct3D 7 puts pixel centres on whole coordinates. An image 4 wide at x 10 therefore
        // spans 9.5 to 13.5 and covers exactly pixels 10 to 13; without the shift, smooth drawing
        // would blur neighbouring texels together.
        const float x0 = px - kPixelCentre, y0 = py - kPixelCentre;
        const float x1 = x0 + float(width), y1 = y0 + float(height);
        // A strip needs this zigzag order: its two triangles share the diagonal from bottom left
        // to top right.
        TexturedVertex quad[4] = {MakeVertex(x0, y0, uLeft, vTop, diffuse),
                                  MakeVertex(x0, y1, uLeft, vBottom, diffuse),
                                  MakeVertex(x1, y0, uRight, vTop, diffuse),
                                  MakeVertex(x1, y1, uRight, vBottom, diffuse)};
        // Bound once per piece, because neighbouring pieces can come from different tiles.
        ReportError(mD3DDevice->SetTexture(0, texture), "SetTexture gTexture");
        ReportError(
            mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTexturedVertexFormat, quad, 4, 0),
            "DrawPrimitive (Tri) 1");
    };
    ForEachTilePiece(*source->mTextureGrid, srcRect, x, y, drawPiece);
}

// Sends the corners of each tile piece through the matrix. The pieces are laid out in the image's
// own space first, so they still meet along shared edges after a rotation or scale. The clipped,
// mirrored, stretched and rotated draws all end up here with their own matrix.
void D3DInterface::DrawImageTransformed(Image* image, const Rect* clipRect, const Color& color,
                                        int drawMode, const Rect& srcRect, const Mat3& transform,
                                        bool smooth, float offsetX, float offsetY, bool centered)
{
    MemoryImage* source = BeginImageDraw(image, drawMode, smooth);
    if (!source || !SourceInside(source, srcRect))
        return;
    const DWORD diffuse = PackColor(color);
    // Centring puts the image around the matrix origin. A width of 5 starts at -2 and ends at 3;
    // with an identity matrix the half-pixel shift turns that into -2.5 to 2.5.
    const float originX = centered ? (1.0f - float(srcRect.mWidth)) / 2.0f : 0.0f;
    const float originY = centered ? (1.0f - float(srcRect.mHeight)) / 2.0f : 0.0f;
    // The shift is added after the matrix, so the offsets and the half pixel stay in screen units
    // and are neither rotated nor scaled.
    const float shiftX = offsetX - kPixelCentre;
    const float shiftY = offsetY - kPixelCentre;
    auto drawPiece = [&](IDirectDrawSurface7* texture, float lx, float ly, int width, int height,
                         float uLeft, float vTop, float uRight, float vBottom) {
        auto corner = [&](float px, float py, float u, float v) {
            FloatPoint p = transform.TransformPoint(FloatPoint(px, py));
            return MakeVertex(p.mX + shiftX, p.mY + shiftY, u, v, diffuse);
        };
        const TexturedVertex topLeft = corner(lx, ly, uLeft, vTop);
        const TexturedVertex bottomLeft = corner(lx, ly + float(height), uLeft, vBottom);
        const TexturedVertex topRight = corner(lx + float(width), ly, uRight, vTop);
        const TexturedVertex bottomRight =
            corner(lx + float(width), ly + float(height), uRight, vBottom);
        ReportError(mD3DDevice->SetTexture(0, texture), "SetTexture gTexture");
        // Clipping is only paid for when at least one corner falls outside the clip rectangle.
        const bool crosses =
            clipRect && !(InsideClip(topLeft, *clipRect) && InsideClip(bottomLeft, *clipRect) &&
                          InsideClip(topRight, *clipRect) && InsideClip(bottomRight, *clipRect));
        if (crosses) {
            // The corners go in around the outline here, unlike the strip below. In strip order
            // the polygon would cross itself and clip wrongly.
            VertexList polygon;
            polygon.Add(topLeft);
            polygon.Add(bottomLeft);
            polygon.Add(bottomRight);
            polygon.Add(topRight);
            ClipToRect(polygon, *clipRect);
            DrawFan(polygon, "DrawPrimitive (Tri) 2");
        } else {
            TexturedVertex strip[4] = {topLeft, bottomLeft, topRight, bottomRight};
            ReportError(
                mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTexturedVertexFormat, strip, 4, 0),
                "DrawPrimitive (Tri) 3");
        }
    };
    ForEachTilePiece(*source->mTextureGrid, srcRect, originX, originY, drawPiece);
}

// A plain move as the matrix puts the source's top left corner at x, y; the filter is always
// smooth on this path.
void D3DInterface::DrawImageClipped(Image* image, float x, float y, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode)
{
    Transform2D transform;
    transform.Translate(x, y);
    DrawImageTransformed(image, &clipRect, color, drawMode, srcRect, transform, true, 0.0f, 0.0f,
                         false);
}

void D3DInterface::DrawImageMirrored(Image* image, float x, float y, const Rect& srcRect,
                                     const Color& color, int drawMode, bool smooth)
{
    Transform2D transform;
    // The flip sends 0..width to -width..0, and the move that follows brings it back by a full
    // width. For a source 32 wide drawn at x 100, local 0 lands on 132 and local 32 on 100.
    transform.Scale(-1.0f, 1.0f);
    transform.Translate(x + float(srcRect.mWidth), y);
    DrawImageTransformed(image, nullptr, color, drawMode, srcRect, transform, smooth, 0.0f, 0.0f,
                         false);
}

void D3DInterface::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                      const Rect* clipRect, const Color& color, int drawMode,
                                      bool fast, bool mirror)
{
    // Both sides are divisors below, so this cannot wait for the SourceInside test in
    // DrawImageTransformed.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    // A target 200 wide from a source 50 wide gives a scale of 4.
    const float scaleX = float(destRect.mWidth) / float(srcRect.mWidth);
    const float scaleY = float(destRect.mHeight) / float(srcRect.mHeight);
    Transform2D transform;
    if (mirror) {
        transform.Scale(-scaleX, scaleY);
        // The flipped image reaches left from the origin, so it is moved by the full target width
        // as well: with a scale of 4 and a source of 50 that is 200.
        transform.Translate(float(destRect.mX) + scaleX * float(srcRect.mWidth),
                            float(destRect.mY));
    } else {
        transform.Scale(scaleX, scaleY);
        transform.Translate(float(destRect.mX), float(destRect.mY));
    }
    DrawImageTransformed(image, clipRect, color, drawMode, srcRect, transform, !fast, 0.0f, 0.0f,
                         false);
}

void D3DInterface::DrawImageRotated(Image* image, float x, float y, const Rect* clipRect,
                                    const Color& color, int drawMode, double angle, float centerX,
                                    float centerY, const Rect& srcRect)
{
    Transform2D transform;
    // Moves the pivot to the origin, turns by radians, then moves it back together with the
    // position. The pivot thus ends at x + centerX, y + centerY for any angle.
    transform.Translate(-centerX, -centerY);
    transform.RotateRad(float(angle));
    transform.Translate(centerX + x, centerY + y);
    DrawImageTransformed(image, clipRect, color, drawMode, srcRect, transform, true, 0.0f, 0.0f,
                         false);
}

void D3DInterface::DrawTexturedTriangles(const TriVertex (*triangles)[3], int triangleCount,
                                         const Color& color, int drawMode, Image* image,
                                         float offsetX, float offsetY, bool smooth)
{
    MemoryImage* source = BeginImageDraw(image, drawMode, smooth);
    // Both helpers read mTiles[0], so an empty grid must stop here.
    if (!source || !triangles || triangleCount <= 0 || source->mTextureGrid->mTiles.empty())
        return;
    const DWORD diffuse = PackColor(color);
    const TextureGrid* grid = source->mTextureGrid;
    // Multiplying by the extents turns image coordinates into units of the first tile. With both
    // extents at 1 or below, coordinates from 0 to 1 stay inside that tile and no cutting is
    // needed.
    if (grid->mUExtent <= 1.0f && grid->mVExtent <= 1.0f)
        DrawTrianglesOneTexture(source, triangles, triangleCount, diffuse, offsetX, offsetY);
    else
        DrawTrianglesTiled(source, triangles, triangleCount, diffuse, offsetX, offsetY);
}

void D3DInterface::DrawTrianglesOneTexture(MemoryImage* image, const TriVertex (*triangles)[3],
                                           int triangleCount, DWORD diffuse, float offsetX,
                                           float offsetY)
{
    const TextureGrid* grid = image->mTextureGrid;
    // One binding serves the whole call, since every triangle uses tile 0; that is what allows
    // batching.
    ReportError(mD3DDevice->SetTexture(0, grid->mTiles[0].mTexture), "SetTexture gTexture");
    TexturedVertex batch[kTrianglesPerBatch * 3];
    int inBatch = 0;
    for (int t = 0; t < triangleCount; ++t) {
        for (int corner = 0; corner < 3; ++corner) {
            const TriVertex& in = triangles[t][corner];
            // An extent of 0.5 maps the image's right edge, u 1, to 0.5 in the texture. A vertex
            // colour of 0 means the colour of the whole call is used instead.
            batch[inBatch * 3 + corner] =
                MakeVertex(in.mX + offsetX, in.mY + offsetY, in.mU * grid->mUExtent,
                           in.mV * grid->mVExtent, in.mColor ? in.mColor : diffuse);
        }
        // Sends a full batch, or whatever is left at the last triangle: 250 triangles go out as
        // 100, 100 and 50.
        if (++inBatch == kTrianglesPerBatch || t == triangleCount - 1) {
            ReportError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kTexturedVertexFormat, batch,
                                                  DWORD(inBatch * 3), 0),
                        "DrawPrimitive (TriList)");
            inBatch = 0;
        }
    }
}

// Cuts each triangle into one polygon per tile it touches. With an extent of 2.5, a corner at mU
// 0.5 becomes 1.25, which is column 1 at 0.25 of its width.
void D3DInterface::DrawTrianglesTiled(MemoryImage* image, const TriVertex (*triangles)[3],
                                      int triangleCount, DWORD diffuse, float offsetX,
                                      float offsetY)
{
    const TextureGrid* grid = image->mTextureGrid;
    const TextureTile& first = grid->mTiles[0];
    for (int t = 0; t < triangleCount; ++t) {
        TexturedVertex corners[3];
        // The minimum starts at the far end and the maximum at 0, so the first corner inside the
        // range replaces both.
        float minU = grid->mUExtent, maxU = 0.0f, minV = grid->mVExtent, maxV = 0.0f;
        for (int corner = 0; corner < 3; ++corner) {
            const TriVertex& in = triangles[t][corner];
            corners[corner] = MakeVertex(in.mX + offsetX, in.mY + offsetY, in.mU * grid->mUExtent,
                                         in.mV * grid->mVExtent, in.mColor ? in.mColor : diffuse);
            minU = std::min(minU, corners[corner].u);
            maxU = std::max(maxU, corners[corner].u);
            minV = std::min(minV, corners[corner].v);
            maxV = std::max(maxV, corners[corner].v);
        }
        // Rounding outwards takes in partly covered tiles: u from 1.25 to 2.5 gives columns 1 and
        // 2, with 3 as the exclusive end. The limits keep coordinates beyond the image from
        // indexing outside mTiles.
        const int firstColumn = std::max(int(std::floor(minU)), 0);
        const int lastColumn = std::min(int(std::ceil(maxU)), grid->mColumns);
        const int firstRow = std::max(int(std::floor(minV)), 0);
        const int lastRow = std::min(int(std::ceil(maxV)), grid->mRows);
        for (int row = firstRow; row < lastRow; ++row) {
            for (int column = firstColumn; column < lastColumn; ++column) {
                const TextureTile& tile = grid->mTiles[size_t(row) * grid->mColumns + column];
                // Built anew from the untouched corners for each tile, because clipping consumes
                // the polygon.
                VertexList polygon;
                for (const TexturedVertex& corner : corners) {
                    TexturedVertex v = corner;
                    v.u -= float(column);
                    v.v -= float(row);
                    // Tiles in the last row and column can be smaller than the first, whose size
                    // is the unit of u and v. With a first tile 256 high and a last one 64 high,
                    // 0.25 becomes 1.0. The scaling must follow the subtraction, as it applies
                    // only within the tile.
                    if (row == grid->mRows - 1)
                        v.v *= float(first.mHeight) / float(tile.mHeight);
                    if (column == grid->mColumns - 1)
                        v.u *= float(first.mWidth) / float(tile.mWidth);
                    polygon.Add(v);
                }
                ClipToTile(polygon);
                // The tile range comes from a bounding box, so a slanted triangle can miss some of
                // its tiles. Testing here saves a texture change for those.
                if (polygon.Count() <= 2)
                    continue;
                ReportError(mD3DDevice->SetTexture(0, tile.mTexture), "SetTexture gTexture");
                DrawFan(polygon, "DrawPrimitive (Tri) 4");
            }
        }
    }
}

// Whole coordinates already lie on pixel centres, so the ends get no half-pixel shift, unlike the
// filled shapes.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                            int drawMode)
{
    if (!BeginFrame())
        return;
    SetBlendMode(drawMode, color, nullptr);
    const DWORD diffuse = PackColor(color);
    // The third point carries the line over its last pixel.
    TexturedVertex line[3] = {MakeVertex(float(x1), float(y1), 0, 0, diffuse),
                              MakeVertex(float(x2), float(y2), 0, 0, diffuse),
                              MakeVertex(float(x2) + 0.5f, float(y2) + 0.5f, 0, 0, diffuse)};
    // An earlier image draw may have left its texture bound, and these vertices carry no useful u
    // and v.
    ReportError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    ReportError(mD3DDevice->DrawPrimitive(D3DPT_LINESTRIP, kTexturedVertexFormat, line, 3, 0),
                "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!BeginFrame())
        return;
    SetBlendMode(drawMode, color, nullptr);
    const DWORD diffuse = PackColor(color);
    // Shifted like DrawImage, so a rectangle covers the same pixels as an image of equal place and
    // size.
    const float x0 = float(rect.mX) - kPixelCentre, y0 = float(rect.mY) - kPixelCentre;
    const float x1 = x0 + float(rect.mWidth), y1 = y0 + float(rect.mHeight);
    TexturedVertex strip[4] = {MakeVertex(x0, y0, 0, 0, diffuse), MakeVertex(x0, y1, 0, 0, diffuse),
                               MakeVertex(x1, y0, 0, 0, diffuse),
                               MakeVertex(x1, y1, 0, 0, diffuse)};
    ReportError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    ReportError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTexturedVertexFormat, strip, 4, 0),
                "DrawPrimitive (Rect)");
}

// Draws the points as a fan around the first one, which fills convex outlines correctly; with a
// dent, triangles can reach outside the shape. Bad input returns before a frame is begun.
void D3DInterface::FillPolygon(const Point* points, int count, const Rect* clipRect,
                               const Color& color, int drawMode, int offsetX, int offsetY)
{
    if (!points || count <= 2)
        return;
    if (!BeginFrame())
        return;
    SetBlendMode(drawMode, color, nullptr);
    ReportError(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    const DWORD diffuse = PackColor(color);
    VertexList polygon;
    // The offset is added before clipping, so the clip rectangle is in screen coordinates and does
    // not move with the polygon.
    for (int i = 0; i < count; ++i)
        polygon.Add(MakeVertex(float(points[i].mX + offsetX), float(points[i].mY + offsetY), 0, 0,
                               diffuse));
    // Clipping can leave fewer than three points, hence DrawFan with its check; the unclipped path
    // below already knows count is above 2.
    if (clipRect) {
        ClipToRect(polygon, *clipRect);
        DrawFan(polygon, "DrawPrimitive (Tri) 2");
        return;
    }
    ReportError(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, kTexturedVertexFormat, polygon.Data(),
                                          DWORD(count), 0),
                "DrawPrimitive (FillPoly)");
}

}  // namespace Vell
