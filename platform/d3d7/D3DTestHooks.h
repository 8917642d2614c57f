// Hooks through which tests give the software Direct3D device the limits
// of another card (texture sizes, formats offered, palette support), so
// callers' other branches can be reached.
#pragma once

#include "platform/win32/WinTypes.h"

// Texture formats a device may offer, one bit each.
#define D3DPROFILE_A8R8G8B8 0x1
#define D3DPROFILE_A4R4G4B4 0x2
#define D3DPROFILE_R5G6B5 0x4
#define D3DPROFILE_PALETTE8 0x8
#define D3DPROFILE_ALLFORMATS 0xF

struct D3DDeviceProfile {
    DWORD minTextureWidth;
    DWORD minTextureHeight;
    // 0 reports no limit in the caps; textures are then held to 64 x 64.
    DWORD maxTextureWidth;
    DWORD maxTextureHeight;
    // 0: any aspect.
    DWORD maxTextureAspectRatio;
    bool squareOnly;
    DWORD formats;
    // Palette textures carry per-entry alpha (D3DPTEXTURECAPS_ALPHAPALETTE).
    bool alphaPalette;
};

// The profile of our own rasteriser: textures from 1 to 2048 texels a
// side, any aspect, all four formats, palettes with alpha.
D3DDeviceProfile D3DTestDefaultDeviceProfile();
void D3DTestSetDeviceProfile(const D3DDeviceProfile& profile);
void D3DTestResetDeviceProfile();
