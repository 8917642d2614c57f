/*
 * Sets up a DirectDraw and Direct3D 7 device that draws into an offscreen surface, and gives tests
 * the means to fill textures, draw and read pixels back. SetUp makes a 32 x 32 device, which a
 * test may replace through MakeDevice. Colours go in as 0xAARRGGBB and are packed to the texture's
 * format; ReadTarget turns every target format back into 0x00RRGGBB, so tests can compare results
 * across formats. Textures and palettes are kept in mOwned and released in TearDown.
 */
#include "D3DFixture.h"

#include "support/PixelFormats.h"

namespace {

// A channel widened to 8 bits by repeating its top bits, as display
// hardware reads 5- and 6-bit channels.
DWORD Widen(DWORD value, DWORD mask)
{
    // Finds the lowest set bit of the mask. The mask must not be zero, since nothing else ends
    // this loop.
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    int bits = 0;
    while (bits < 8 && ((mask >> (shift + bits)) & 1))
        ++bits;
    const DWORD channel = (value & mask) >> shift;
    if (bits >= 8)
        return channel;
    // Shifts the channel to the top of the byte and fills the gap with its own top bits. Green
    // 0x400 under mask 0x7E0 is 32 in 6 bits: 32 << 2 is 128, 32 >> 4 is 2, giving 130. A full
    // 5-bit 31 gives 248 | 7 = 255. The channel needs at least 4 bits, or the right shift would be
    // negative.
    return ((channel << (8 - bits)) | (channel >> (2 * bits - 8))) & 0xFF;
}

}  // namespace

DDPIXELFORMAT PixelFormatOf(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Rgb565:
        return RgbFormat(16, 0xF800, 0x7E0, 0x1F);
    case TargetKind::Rgb555:
        return RgbFormat(16, 0x7C00, 0x3E0, 0x1F);
    case TargetKind::Rgb888:
        return RgbFormat(24, 0xFF0000, 0xFF00, 0xFF);
    default:
        return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
    }
}

const char* TargetName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Rgb565:
        return "565";
    case TargetKind::Rgb555:
        return "555";
    case TargetKind::Rgb888:
        return "888";
    default:
        return "X888";
    }
}

// The last argument of RgbFormat is the alpha mask, and any profile bit not listed gets 32-bit
// ARGB. FillTexture chooses its packing by bit count and by whether there is an alpha mask, so a
// further 16-bit layout needs a change there as well.
DDPIXELFORMAT TextureFormat(DWORD profileBit)
{
    switch (profileBit) {
    case D3DPROFILE_A4R4G4B4:
        return RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000);
    case D3DPROFILE_R5G6B5:
        return RgbFormat(16, 0xF800, 0x7E0, 0x1F);
    case D3DPROFILE_PALETTE8:
        return FormatPalette8();
    default:
        return RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    }
}

void D3DFixture::SetUp()
{
    // Comes before the device is made, so that it is created under the default profile and not one
    // set by another test.
    D3DTestResetDeviceProfile();
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDD), IID_IDirectDraw7,
                                        nullptr));
    ASSERT_EQ(DD_OK, mDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL));
    ASSERT_EQ(DD_OK, mDD->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)));
    MakeDevice(32, 32, TargetKind::Xrgb8888);
}

// Releases what was made from the device and DirectDraw objects before those objects themselves.
// The null checks matter because gtest also runs TearDown when an assertion stopped SetUp halfway.
void D3DFixture::TearDown()
{
    for (IUnknown* owned : mOwned)
        owned->Release();
    if (mDevice)
        mDevice->Release();
    if (mTarget)
        mTarget->Release();
    if (mD3D)
        mD3D->Release();
    if (mDD)
        mDD->Release();
    D3DTestResetDeviceProfile();
}

void D3DFixture::MakeDevice(int width, int height, TargetKind kind)
{
    if (mDevice)
        mDevice->Release();
    if (mTarget)
        mTarget->Release();
    // Cleared before anything below can fail, so that TearDown does not release the old objects a
    // second time.
    mDevice = nullptr;
    mTarget = nullptr;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = PixelFormatOf(kind);
    // Direct3D accepts a surface as a render target only if it was created with DDSCAPS_3DDEVICE.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    ASSERT_EQ(DD_OK, mDD->CreateSurface(&desc, &mTarget, nullptr));
    ASSERT_EQ(D3D_OK, mD3D->CreateDevice(IID_IDirect3DHALDevice, mTarget, &mDevice));
    mKind = kind;
    mWidth = width;
    mHeight = height;
}

// The fixture keeps the reference and releases it in TearDown, so the caller must not release the
// texture. Returns null, with a test failure noted, when creation fails.
IDirectDrawSurface7* D3DFixture::MakeTexture(int width, int height, DWORD profileBit)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = TextureFormat(profileBit);
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    IDirectDrawSurface7* texture = nullptr;
    EXPECT_EQ(DD_OK, mDD->CreateSurface(&desc, &texture, nullptr));
    if (texture)
        mOwned.push_back(texture);
    return texture;
}

// Takes the texels row by row from the top and needs at least width times height of them. For a
// palette texture the low byte of each is the index.
void D3DFixture::FillTexture(IDirectDrawSurface7* texture, const std::vector<DWORD>& texels)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(DD_OK, texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr));
    BYTE* bits = static_cast<BYTE*>(desc.lpSurface);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            const DWORD c = texels[y * desc.dwWidth + x];
            // Rows are lPitch bytes apart, which can be more than the width takes up.
            BYTE* at = bits + y * desc.lPitch;
            const DWORD a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (format.dwRGBBitCount == 8) {
                at[x] = BYTE(c);
            } else if (format.dwRGBBitCount == 32) {
                reinterpret_cast<DWORD*>(at)[x] = c;
            } else if (format.dwRGBAlphaBitMask) {
                // Keeps the top 4 bits of each channel: 0x80FF4020 becomes 0x8F42.
                reinterpret_cast<WORD*>(at)[x] =
                    WORD((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
            } else {
                // Keeps 5, 6 and 5 bits: 0xFFFF8040 becomes 0xF800 | 0x400 | 8 = 0xFC08, and the
                // alpha is dropped.
                reinterpret_cast<WORD*>(at)[x] = WORD((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            }
        }
    }
    ASSERT_EQ(DD_OK, texture->Unlock(nullptr));
}

IDirectDrawPalette* D3DFixture::MakePalette(const std::vector<DWORD>& colors)
{
    // Entries beyond the given colours stay zero, and colours past the 256th are ignored.
    PALETTEENTRY entries[256] = {};
    for (size_t i = 0; i < colors.size() && i < 256; ++i) {
        entries[i].peRed = BYTE(colors[i] >> 16);
        entries[i].peGreen = BYTE(colors[i] >> 8);
        entries[i].peBlue = BYTE(colors[i]);
        // With DDPCAPS_ALPHA the flags byte holds the entry's alpha.
        entries[i].peFlags = BYTE(colors[i] >> 24);
    }
    IDirectDrawPalette* palette = nullptr;
    EXPECT_EQ(DD_OK, mDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries,
                                        &palette, nullptr));
    if (palette)
        mOwned.push_back(palette);
    return palette;
}

std::vector<DWORD> D3DFixture::ReadTarget()
{
    std::vector<DWORD> result;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(DD_OK, mTarget->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr));
    // After a failed lock there is nothing to read, and the caller gets an empty vector.
    if (!desc.lpSurface)
        return result;
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            DWORD value = 0;
            if (format.dwRGBBitCount == 32)
                value = reinterpret_cast<const DWORD*>(row)[x];
            else if (format.dwRGBBitCount == 24)
                value =
                    DWORD(row[3 * x]) | DWORD(row[3 * x + 1]) << 8 | DWORD(row[3 * x + 2]) << 16;
            else
                value = reinterpret_cast<const WORD*>(row)[x];
            // The masks pick out the colour channels alone, so the unused top byte of a 32-bit
            // pixel never reaches the result.
            result.push_back(Widen(value, format.dwRBitMask) << 16 |
                             Widen(value, format.dwGBitMask) << 8 |
                             Widen(value, format.dwBBitMask));
        }
    }
    mTarget->Unlock(nullptr);
    return result;
}

DWORD D3DFixture::Pixel(int x, int y)
{
    // Locks and converts the whole target for one pixel, so a test that checks many should call
    // ReadTarget once. In a target 32 wide, (3, 2) is element 2 * 32 + 3 = 67.
    return ReadTarget()[size_t(y) * mWidth + x];
}

void D3DFixture::FillTarget(DWORD rgb)
{
    // No rectangles means the whole target. Only the colour is cleared, so the depth and stencil
    // arguments have no effect.
    ASSERT_EQ(D3D_OK, mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | rgb, 1.0f, 0));
}

std::vector<TestVertex> D3DFixture::Quad(float x0, float y0, float x1, float y1, DWORD diffuse,
                                         float u0, float v0, float u1, float v1)
{
    // The left corners come first, then the right ones, each top before bottom. As a strip this
    // makes two triangles that share the diagonal; another order would not cover the rectangle.
    return {{x0, y0, 0, 1, diffuse, 0, u0, v0},
            {x0, y1, 0, 1, diffuse, 0, u0, v1},
            {x1, y0, 0, 1, diffuse, 0, u1, v0},
            {x1, y1, 0, 1, diffuse, 0, u1, v1}};
}

HRESULT D3DFixture::DrawStrip(const std::vector<TestVertex>& vertices)
{
    return Draw(D3DPT_TRIANGLESTRIP, vertices);
}

HRESULT D3DFixture::Draw(D3DPRIMITIVETYPE type, const std::vector<TestVertex>& vertices)
{
    // DrawPrimitive takes a pointer to non-const data, hence the copy. Its result is returned
    // unchecked so that a test can also expect a failure.
    std::vector<TestVertex> copy = vertices;
    EXPECT_EQ(D3D_OK, mDevice->BeginScene());
    const HRESULT result = mDevice->DrawPrimitive(type, kTestVertexFormat, copy.data(),
                                                  DWORD(copy.size()), D3DDP_WAIT);
    EXPECT_EQ(D3D_OK, mDevice->EndScene());
    return result;
}

void D3DFixture::SetBlend(DWORD src, DWORD dest)
{
    mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
    mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
    // Turns culling off as well, so quads are drawn whichever way they wind. These states stay set
    // until they are changed or MakeDevice creates a new device.
    mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}
