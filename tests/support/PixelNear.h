#pragma once
// Blending and filtering may lose a step or two of intensity per channel.
#include <cstdint>

inline bool IsNear(uint32_t expected, uint32_t pixel) {
    const int tolerance = 2;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (expected >> shift) & 0xFF, b = (pixel >> shift) & 0xFF;
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}
