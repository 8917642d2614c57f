#include "framework/media/TriangleRasterizer.h"

#include "framework/media/MemoryImage.h"

namespace Vell {

void TriangleRasterizer::Rasterize(const TriVertex*, int, MemoryImage*, const Color&, int,
                                   const Rect&, void*, int, int, bool, bool) {}

TriangleRasterizer::SpanRoutine TriangleRasterizer::RoutineFor(int) { return nullptr; }

int TriangleRasterizer::FormatBitsOf(int format) {
    switch (format) {
    case 0x888:
        return FORMATBITS_888;
    case 0x565:
        return FORMATBITS_565;
    case 0x555:
        return FORMATBITS_555;
    default:
        return FORMATBITS_8888;
    }
}

std::vector<TriVertex> TriangleRasterizer::ClipTriangle(const TriVertex& a, const TriVertex& b,
                                                        const TriVertex& c, const Rect&) {
    return {a, b, c};
}

} // namespace Vell
