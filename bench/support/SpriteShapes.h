// Sprites of the shapes a game draws. Keyed ones, besides random holes:
// each pixel opaque (alpha 255) or fully transparent (alpha 0); and a disc
// with a soft rim, as a ball or a glow. Colours are random.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "platform/win32/WinTypes.h"

namespace SpriteShapes {

enum Shape { Holes = 0, Disc = 1, Brick = 2 };

const char* const kNames[] = {"holes", "disc", "brick"};

struct Size {
    int width, height;
};

// A ball's disc of 32, a brick of 40 x 20 with rounded corners, or 32 x 32
// with a quarter of the pixels missing at random.
inline Size SizeOf(Shape shape)
{
    return shape == Brick ? Size{40, 20} : Size{32, 32};
}

inline bool Inside(Shape shape, int x, int y, Size size, std::mt19937& random)
{
    if (shape == Holes)
        return random() % 4 != 0;
    // Centres of the pixel and of the shape, doubled to stay whole.
    const int px = 2 * x + 1, py = 2 * y + 1;
    if (shape == Disc) {
        const int dx = px - size.width, dy = py - size.height;
        return dx * dx + dy * dy <= size.width * size.width;
    }
    const int kCornerRadius = 6;
    const int r2 = 2 * kCornerRadius;
    const int cx = px < r2 ? r2 : (px > 2 * size.width - r2 ? 2 * size.width - r2 : px);
    const int cy = py < r2 ? r2 : (py > 2 * size.height - r2 ? 2 * size.height - r2 : py);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r2 * r2;
}

inline std::vector<DWORD> Pixels(Shape shape, unsigned seed)
{
    const Size size = SizeOf(shape);
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const DWORD alpha = Inside(shape, x, y, size, random) ? 0xFF000000u : 0;
            pixels[size_t(y) * size.width + x] = alpha | (random() & 0xFFFFFF);
        }
    return pixels;
}

// Opaque inside, fading over the outer half of the radius, transparent
// outside.
inline std::vector<DWORD> SoftDisc(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = 2 * x - width + 1, dy = 2 * y - height + 1;
            const int r2 = dx * dx + dy * dy, edge = width * width;
            const DWORD alpha =
                r2 >= edge ? 0 : DWORD(std::min(255, (edge - r2) * 255 / (edge / 4)));
            pixels[size_t(y) * width + x] = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    return pixels;
}

}  // namespace SpriteShapes
