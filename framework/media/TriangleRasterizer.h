// Front end of the software triangle rasterizer: clips each triangle of a
// strip against the clip rect, turns it into 16.16 fixed point and hands the
// fan of the clipped polygon to the span routine chosen by the draw flags
// and the destination format.
#pragma once

#include <vector>

#include "framework/media/Color.h"
#include "framework/media/Rect.h"
#include "framework/media/TriVertex.h"
#include "platform/win32/WinTypes.h"

namespace Vell {

class MemoryImage;

class TriangleRasterizer {
public:
    enum Flags {
        FLAG_SMOOTH = 1,
        FLAG_TINTED = 2,
        FLAG_VERTEX_COLORS = 4,
        FLAG_BLENDED = 8,
        FLAG_TEXTURED = 16,
    };
    enum FormatBits {
        FORMATBITS_8888 = 0x00,
        FORMATBITS_888 = 0x20,
        FORMATBITS_565 = 0x40,
        FORMATBITS_555 = 0x60,
    };
    static const int kRoutineCount = 128;

    struct FixedVertex {
        int x, y;
        int u, v;
        int a, r, g, b;
    };
    struct TextureRecord {
        const DWORD* pixels;
        int width;
        int area;
        int height;
        int shift;
        int maxU;
        int maxV;
    };
    struct ColorRecord {
        int a, r, g, b;
    };
    typedef void (*SpanRoutine)(const FixedVertex* v0, const FixedVertex* v1, const FixedVertex* v2,
                                void* destPixels, int pitch, const TextureRecord* texture,
                                const ColorRecord* color);

    // Draws count - 2 triangles of a strip.
    static void Rasterize(const TriVertex* vertices, int count, MemoryImage* texture,
                          const Color& color, int drawMode, const Rect& clipRect, void* destPixels,
                          int pitch, int format, bool smooth, bool vertexColors);

    // Entry of the span table for a flags/format index; null draws nothing.
    static SpanRoutine RoutineFor(int index);
    static int FormatBitsOf(int format);
    // Exposed so the clipping can be checked on its own: clips one triangle
    // and returns the vertices of the remaining polygon.
    static std::vector<TriVertex> ClipTriangle(const TriVertex& a, const TriVertex& b,
                                               const TriVertex& c, const Rect& clipRect);
};

}  // namespace Vell
