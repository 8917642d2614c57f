// The limits the software device reports and enforces: texture sizes and
// formats. Process-wide, settable by tests.
#pragma once

#include "platform/d3d7/D3DTestHooks.h"
#include "platform/ddraw/DDraw.h"

class DeviceProfile {
public:
    // Our own rasteriser's limits, which hold until a test sets others.
    static D3DDeviceProfile Default();
    static D3DDeviceProfile Current();
    static void Set(const D3DDeviceProfile& profile);

    // The profile bit of a pixel format, 0 when it is none of the four.
    static DWORD FormatBit(const DDPIXELFORMAT& format);
    static void DescribeFormat(DWORD formatBit, DDPIXELFORMAT* format);
    // Whether a texture of this size and format can be made now.
    static bool AllowsTexture(int width, int height, const DDPIXELFORMAT& format);
};
