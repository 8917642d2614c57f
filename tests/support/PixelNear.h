#pragma once
// How far apart two 0xAARRGGBB pixels are, channel by channel: blending and
// filtering may lose a step or two of intensity per channel.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Masks of the channels to compare.
constexpr uint32_t kColourChannels = 0x00FFFFFF;
constexpr uint32_t kAllChannels = 0xFFFFFFFF;

// The largest difference between a and b in any 8-bit channel the mask keeps.
inline int ChannelDifference(uint32_t a, uint32_t b, uint32_t channels = kAllChannels)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        if (((channels >> shift) & 0xFF) == 0)
            continue;
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

inline bool IsNear(uint32_t expected, uint32_t pixel)
{
    const int tolerance = 2;
    return ChannelDifference(expected, pixel) <= tolerance;
}
