/*
 * Holds the one device profile behind a mutex and checks textures against it. AllowsTexture takes
 * a copy through Current, turns the pixel format into a profile bit with FormatBit and tests the
 * sizes on that copy, so a Set from another thread midway cannot mix two profiles. FormatBit and
 * DescribeFormat translate in opposite directions from the same table.
 */
#include "platform/d3d7/DeviceProfile.h"

#include <algorithm>
#include <mutex>

namespace {

const DWORD kDefaultMaxTexture = 2048;
// A card that reports no maximum is held to the size every card manages.
const DWORD kUnreportedMaxTexture = 64;

std::mutex gProfileMutex;

// Starts out as Default on the first call. The reference outlives this call, so callers hold
// gProfileMutex for as long as they use it.
D3DDeviceProfile& Stored()
{
    static D3DDeviceProfile profile = DeviceProfile::Default();
    return profile;
}

struct FormatRow {
    DWORD bit;
    DWORD flags;
    DWORD bits;
    DWORD red, green, blue, alpha;
};

// A new format needs a row here, and its bit in D3DPROFILE_ALLFORMATS to be offered by default.
const FormatRow kFormats[] = {
    {D3DPROFILE_A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DPROFILE_A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DPROFILE_R5G6B5, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DPROFILE_PALETTE8, DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
};

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves zero for a power of two: 64 & 63 is 0, 96 & 95 is 64.
    // Zero would pass that test, hence value > 0.
    return value > 0 && (value & (value - 1)) == 0;
}

}  // namespace

D3DDeviceProfile DeviceProfile::Default()
{
    D3DDeviceProfile profile;
    profile.minTextureWidth = 1;
    profile.minTextureHeight = 1;
    profile.maxTextureWidth = kDefaultMaxTexture;
    profile.maxTextureHeight = kDefaultMaxTexture;
    profile.maxTextureAspectRatio = 0;
    profile.squareOnly = false;
    profile.formats = D3DPROFILE_ALLFORMATS;
    profile.alphaPalette = true;
    return profile;
}

D3DDeviceProfile DeviceProfile::Current()
{
    std::lock_guard<std::mutex> guard(gProfileMutex);
    return Stored();
}

void DeviceProfile::Set(const D3DDeviceProfile& profile)
{
    std::lock_guard<std::mutex> guard(gProfileMutex);
    Stored() = profile;
}

DWORD DeviceProfile::FormatBit(const DDPIXELFORMAT& format)
{
    for (const FormatRow& row : kFormats) {
        if (format.dwFlags != row.flags || format.dwRGBBitCount != row.bits)
            continue;
        // A palette format matches on flags and depth alone; its masks are not looked at.
        if (row.bit == D3DPROFILE_PALETTE8)
            return row.bit;
        if (format.dwRBitMask == row.red && format.dwGBitMask == row.green &&
            format.dwBBitMask == row.blue && format.dwRGBAlphaBitMask == row.alpha)
            return row.bit;
    }
    return 0;
}

// A bit without a row leaves just dwSize set and the rest zero.
void DeviceProfile::DescribeFormat(DWORD formatBit, DDPIXELFORMAT* format)
{
    *format = DDPIXELFORMAT();
    format->dwSize = sizeof(DDPIXELFORMAT);
    for (const FormatRow& row : kFormats) {
        if (row.bit != formatBit)
            continue;
        format->dwFlags = row.flags;
        format->dwRGBBitCount = row.bits;
        format->dwRBitMask = row.red;
        format->dwGBitMask = row.green;
        format->dwBBitMask = row.blue;
        format->dwRGBAlphaBitMask = row.alpha;
    }
}

bool DeviceProfile::AllowsTexture(int width, int height, const DDPIXELFORMAT& format)
{
    const D3DDeviceProfile profile = Current();
    const DWORD bit = FormatBit(format);
    if (!bit || !(profile.formats & bit))
        return false;
    const int maxWidth =
        int(profile.maxTextureWidth ? profile.maxTextureWidth : kUnreportedMaxTexture);
    const int maxHeight =
        int(profile.maxTextureHeight ? profile.maxTextureHeight : kUnreportedMaxTexture);
    if (width < int(profile.minTextureWidth) || height < int(profile.minTextureHeight) ||
        width > maxWidth || height > maxHeight)
        return false;
    if (profile.squareOnly && width != height)
        return false;
    // A card that reports no limits takes only power-of-two sides.
    if (!profile.maxTextureWidth && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return false;
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    // Multiplied out so that no division rounds: with a ratio of 8, 256 x 32 passes (256 is not
    // above 256) and 256 x 16 is refused (256 is above 128).
    if (profile.maxTextureAspectRatio && longer > int(profile.maxTextureAspectRatio) * shorter)
        return false;
    return true;
}
