// A DirectDraw object, a render target of a chosen format and a device on
// it, plus helpers to make textures, draw quads and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/D3DTestHooks.h"

// The vertex every caller sends: x, y, z, rhw, diffuse, specular, u, v.
struct TestVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    DWORD specular;
    float u, v;
};
const DWORD kTestVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

enum class TargetKind { Rgb565, Rgb555, Xrgb8888, Rgb888 };

DDPIXELFORMAT PixelFormatOf(TargetKind kind);
DDPIXELFORMAT TextureFormat(DWORD profileBit);
const char* TargetName(TargetKind kind);

class D3DFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the render target and device with ones of this size and format.
    void MakeDevice(int width, int height, TargetKind kind);
    IDirectDrawSurface7* MakeTexture(int width, int height, DWORD profileBit);
    // Writes texels given as 0xAARRGGBB (or palette indices) into a texture.
    void FillTexture(IDirectDrawSurface7* texture, const std::vector<DWORD>& texels);
    IDirectDrawPalette* MakePalette(const std::vector<DWORD>& colors);

    // Every target pixel as 0xRRGGBB, channels widened by bit replication.
    std::vector<DWORD> ReadTarget();
    DWORD Pixel(int x, int y);
    void FillTarget(DWORD rgb);

    // A strip of four vertices covering (x0, y0)-(x1, y1) with u, v from
    // (u0, v0) to (u1, v1).
    static std::vector<TestVertex> Quad(float x0, float y0, float x1, float y1, DWORD diffuse,
                                        float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    HRESULT DrawStrip(const std::vector<TestVertex>& vertices);
    HRESULT Draw(D3DPRIMITIVETYPE type, const std::vector<TestVertex>& vertices);
    void SetBlend(DWORD src, DWORD dest);

    IDirectDraw7* mDD = nullptr;
    IDirect3D7* mD3D = nullptr;
    IDirectDrawSurface7* mTarget = nullptr;
    IDirect3DDevice7* mDevice = nullptr;
    TargetKind mKind = TargetKind::Xrgb8888;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<IUnknown*> mOwned;
};
