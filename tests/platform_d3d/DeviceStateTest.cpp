// The 3-D device's state: its starting render, stage and viewport values,
// scenes, refused arguments, formats, caps and textures following the hardware
// profile, and the adapter identity through "d3d8.dll".
#include <gtest/gtest.h>

#include <vector>

#include "D3DFixture.h"
#include "platform/d3d8/D3D8.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/kernel32/ModuleTableHooks.h"

namespace {

using DeviceStateTest = D3DFixture;

// One expected default: a render state and the value a new device must report for it.
struct RenderStateDefault {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// The test sets nothing itself, so the values read are those the device holds after SetUp. A state
// set there would show up here as a wrong default.
TEST_F(DeviceStateTest, RenderStatesStartAtDirect3D7Defaults)
{
    const RenderStateDefault table[] = {
        {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRENDERSTATE_ZWRITEENABLE, TRUE},
        {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},
        {D3DRENDERSTATE_LASTPIXEL, TRUE},
        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRENDERSTATE_DITHERENABLE, FALSE},
        {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
        {D3DRENDERSTATE_FOGENABLE, FALSE},
        {D3DRENDERSTATE_SPECULARENABLE, FALSE},
        {D3DRENDERSTATE_LIGHTING, TRUE},
        {D3DRENDERSTATE_CLIPPING, TRUE},
        {D3DRENDERSTATE_TEXTUREFACTOR, 0xFFFFFFFF},
    };
    for (const RenderStateDefault& row : table) {
        // None of the rows expects this value, so a GetRenderState that returns D3D_OK without
        // writing the result fails the next check. Starting from 0 would let it pass for the rows
        // that expect FALSE.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, mDevice->GetRenderState(row.state, &value));
        // The row's state goes into the message because the loop carries on after a failure, and
        // one run can report several wrong defaults.
        EXPECT_EQ(row.value, value) << "render state " << row.state;
    }
}

// The stage is part of the row because defaults differ between stages: D3DTSS_COLOROP is
// D3DTOP_MODULATE at stage 0 but D3DTOP_DISABLE at stage 1, and D3DTSS_TEXCOORDINDEX equals the
// stage number.
struct StageStateDefault {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

TEST_F(DeviceStateTest, TextureStageStatesStartAtDirect3D7Defaults)
{
    const StageStateDefault table[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP}, {0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
        {0, D3DTSS_MAGFILTER, D3DTFG_POINT},    {0, D3DTSS_MINFILTER, D3DTFN_POINT},
        {0, D3DTSS_MIPFILTER, D3DTFP_NONE},     {0, D3DTSS_TEXCOORDINDEX, 0},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
        {1, D3DTSS_TEXCOORDINDEX, 1},
    };
    for (const StageStateDefault& row : table) {
        // Filled with a value outside the table, so an output left unwritten is noticed.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, mDevice->GetTextureStageState(row.stage, row.state, &value));
        EXPECT_EQ(row.value, value) << "stage " << row.stage << " state " << row.state;
    }
}

TEST_F(DeviceStateTest, ViewportStartsAsTheWholeTarget)
{
    D3DVIEWPORT7 viewport = {};
    ASSERT_EQ(D3D_OK, mDevice->GetViewport(&viewport));
    EXPECT_EQ(0u, viewport.dwX);
    EXPECT_EQ(0u, viewport.dwY);
    // Compared with the fixture's own size, so the test holds for whatever target SetUp makes.
    EXPECT_EQ(DWORD(mWidth), viewport.dwWidth);
    EXPECT_EQ(DWORD(mHeight), viewport.dwHeight);
    EXPECT_EQ(0.0f, viewport.dvMinZ);
    EXPECT_EQ(1.0f, viewport.dvMaxZ);
}

TEST_F(DeviceStateTest, ViewportOutsideTheTargetIsRefused)
{
    // Starting at x = 4 with the full target width, the viewport ends at mWidth + 4, four pixels
    // past the right edge. That alone is enough for the refusal, whatever the target's height.
    D3DVIEWPORT7 viewport = {4, 4, DWORD(mWidth), 8, 0.0f, 1.0f};
    EXPECT_EQ(DDERR_INVALIDPARAMS, mDevice->SetViewport(&viewport));
}

TEST_F(DeviceStateTest, ScenesDoNotNestAndDrawingNeedsOne)
{
    // The quad and the arguments of the draw are valid, which leaves the missing scene as the only
    // reason to refuse it.
    std::vector<TestVertex> quad = Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(D3DERR_SCENE_NOT_IN_SCENE,
              mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTestVertexFormat, quad.data(), 4, 0));
    EXPECT_EQ(D3DERR_SCENE_NOT_IN_SCENE, mDevice->EndScene());
    EXPECT_EQ(D3D_OK, mDevice->BeginScene());
    // The refused second BeginScene must leave the first scene open and must not count as another
    // level: the one EndScene that follows has to succeed.
    EXPECT_EQ(D3DERR_SCENE_IN_SCENE, mDevice->BeginScene());
    EXPECT_EQ(D3D_OK, mDevice->EndScene());
}

TEST_F(DeviceStateTest, BadDrawArgumentsGetErrors)
{
    std::vector<TestVertex> quad = Quad(0, 0, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(D3D_OK, mDevice->BeginScene());
    // The first three calls break one argument at a time and keep the others valid, so the
    // returned code shows which check caught it.
    EXPECT_EQ(D3DERR_INVALIDPRIMITIVETYPE,
              mDevice->DrawPrimitive(D3DPRIMITIVETYPE(0), kTestVertexFormat, quad.data(), 4, 0));
    // D3DFVF_XYZ describes a position without rhw, while the quad holds the transformed vertices
    // of kTestVertexFormat.
    EXPECT_EQ(D3DERR_INVALIDVERTEXTYPE,
              mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZ, quad.data(), 4, 0));
    EXPECT_EQ(DDERR_INVALIDPARAMS,
              mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTestVertexFormat, nullptr, 4, 0));
    // Stage operations the rasteriser does not carry out are refused.
    mDevice->SetTextureStageState(0, D3DTSS_COLOROP, 8);
    // The refusal is expected from the draw. The results of the SetTextureStageState calls are not
    // looked at, so setting the state may succeed.
    EXPECT_EQ(D3DERR_UNSUPPORTEDCOLOROPERATION,
              mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTestVertexFormat, quad.data(), 4, 0));
    // The colour operation goes back to its default before the alpha operation is broken.
    // Otherwise both would be bad and the draw could report the colour error again.
    mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, 0);
    EXPECT_EQ(D3DERR_UNSUPPORTEDALPHAOPERATION,
              mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTestVertexFormat, quad.data(), 4, 0));
    // Succeeds only if the refused draws left the scene open.
    EXPECT_EQ(D3D_OK, mDevice->EndScene());
}

TEST_F(DeviceStateTest, DeviceNeedsA3DCapableTarget)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    // Rgb565 is a format the raster tests draw to, so the missing DDSCAPS_3DDEVICE capability is
    // what makes this surface unusable.
    desc.ddpfPixelFormat = PixelFormatOf(TargetKind::Rgb565);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* plain = nullptr;
    ASSERT_EQ(DD_OK, mDD->CreateSurface(&desc, &plain, nullptr));
    IDirect3DDevice7* device = nullptr;
    EXPECT_EQ(DDERR_INVALIDCAPS, mD3D->CreateDevice(IID_IDirect3DHALDevice, plain, &device));
    EXPECT_EQ(nullptr, device);
    // A device that already exists must turn the surface down with the same code as device
    // creation.
    EXPECT_EQ(DDERR_INVALIDCAPS, mDevice->SetRenderTarget(plain, 0));
    plain->Release();
}

// One round of the profile test: the profile fields to set, then what the device must list and
// report under them.
struct ProfileCase {
    const char* name;
    DWORD formats;
    bool alphaPalette;
    // In the order the device lists the formats, because the test compares the two lists index by
    // index.
    std::vector<DWORD> expected;
    bool expectAlphaPaletteCap;
};

// Receives one format per call. The context is the vector given to EnumTextureFormats, the format
// is copied into it, and D3DENUMRET_OK asks for the next one.
HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    auto* found = static_cast<std::vector<DDPIXELFORMAT>*>(context);
    found->push_back(*format);
    return D3DENUMRET_OK;
}

TEST_F(DeviceStateTest, EnumeratedFormatsAndCapsFollowTheProfile)
{
    // The palette alpha capability needs both halves. "4444 only" allows palette alpha but offers
    // no palette format, and "no palette alpha" offers the format without the alpha, so both
    // expect the capability to be off.
    const ProfileCase cases[] = {
        {"all",
         D3DPROFILE_ALLFORMATS,
         true,
         {D3DPROFILE_A8R8G8B8, D3DPROFILE_A4R4G4B4, D3DPROFILE_R5G6B5, D3DPROFILE_PALETTE8},
         true},
        {"4444 only", D3DPROFILE_A4R4G4B4, true, {D3DPROFILE_A4R4G4B4}, false},
        {"no palette alpha",
         D3DPROFILE_ALLFORMATS,
         false,
         {D3DPROFILE_A8R8G8B8, D3DPROFILE_A4R4G4B4, D3DPROFILE_R5G6B5, D3DPROFILE_PALETTE8},
         false},
    };
    for (const ProfileCase& c : cases) {
        // Each round starts from the default profile, so changes made by the round before do not
        // carry over. The device stays the same throughout, so it has to follow the profile set
        // now, not the one it was created under.
        D3DDeviceProfile profile = D3DTestDefaultDeviceProfile();
        profile.formats = c.formats;
        profile.alphaPalette = c.alphaPalette;
        D3DTestSetDeviceProfile(profile);
        std::vector<DDPIXELFORMAT> found;
        ASSERT_EQ(D3D_OK, mDevice->EnumTextureFormats(&CollectFormat, &found));
        // Must stop the test on a mismatch, because the loop below uses positions in found to
        // index expected.
        ASSERT_EQ(c.expected.size(), found.size()) << c.name;
        for (size_t i = 0; i < found.size(); ++i) {
            const DDPIXELFORMAT want = TextureFormat(c.expected[i]);
            EXPECT_EQ(want.dwFlags, found[i].dwFlags) << c.name;
            EXPECT_EQ(want.dwRGBBitCount, found[i].dwRGBBitCount) << c.name;
            EXPECT_EQ(want.dwRBitMask, found[i].dwRBitMask) << c.name;
            EXPECT_EQ(want.dwRGBAlphaBitMask, found[i].dwRGBAlphaBitMask) << c.name;
        }
        D3DDEVICEDESC7 desc = {};
        ASSERT_EQ(D3D_OK, mDevice->GetCaps(&desc));
        EXPECT_EQ(c.expectAlphaPaletteCap,
                  (desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE) != 0)
            << c.name;
    }
}

TEST_F(DeviceStateTest, CapsReportTheProfileTextureLimits)
{
    D3DDeviceProfile profile = D3DTestDefaultDeviceProfile();
    // Width and height limits differ, 8 against 4 and 256 against 128, so a pair reported the
    // wrong way round fails.
    profile.minTextureWidth = 8;
    profile.minTextureHeight = 4;
    profile.maxTextureWidth = 256;
    profile.maxTextureHeight = 128;
    profile.maxTextureAspectRatio = 2;
    profile.squareOnly = true;
    D3DTestSetDeviceProfile(profile);
    D3DDEVICEDESC7 desc = {};
    ASSERT_EQ(D3D_OK, mDevice->GetCaps(&desc));
    EXPECT_EQ(8u, desc.dwMinTextureWidth);
    EXPECT_EQ(4u, desc.dwMinTextureHeight);
    EXPECT_EQ(256u, desc.dwMaxTextureWidth);
    EXPECT_EQ(128u, desc.dwMaxTextureHeight);
    EXPECT_EQ(2u, desc.dwMaxTextureAspectRatio);
    EXPECT_NE(0u, desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
}

TEST_F(DeviceStateTest, TexturesOutsideTheProfileCannotBeMade)
{
    D3DDeviceProfile profile = D3DTestDefaultDeviceProfile();
    profile.maxTextureWidth = 64;
    profile.maxTextureHeight = 64;
    profile.formats = D3DPROFILE_A4R4G4B4;
    D3DTestSetDeviceProfile(profile);
    struct Case {
        int width, height;
        DWORD format;
        bool made;
    };
    // The first row sits exactly on the 64 by 64 limit and must work, so the limit is inclusive.
    // The others are refused for a width of 128 or for a format the profile leaves out, with sizes
    // that would otherwise fit.
    const Case cases[] = {
        {64, 64, D3DPROFILE_A4R4G4B4, true},
        {128, 64, D3DPROFILE_A4R4G4B4, false},
        {64, 64, D3DPROFILE_A8R8G8B8, false},
        {32, 32, D3DPROFILE_PALETTE8, false},
    };
    for (const Case& c : cases) {
        // Built by hand instead of with MakeTexture, which returns only a surface and not the
        // HRESULT checked here.
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = c.width;
        desc.dwHeight = c.height;
        desc.ddpfPixelFormat = TextureFormat(c.format);
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        IDirectDrawSurface7* texture = nullptr;
        const HRESULT result = mDD->CreateSurface(&desc, &texture, nullptr);
        EXPECT_EQ(c.made, SUCCEEDED(result))
            << c.width << "x" << c.height << " format " << c.format;
        // Refused rows leave the pointer null, so there is nothing to release for them.
        if (texture)
            texture->Release();
    }
}

TEST_F(DeviceStateTest, PaletteKeepsPerEntryAlpha)
{
    // Colours are 0xAARRGGBB: the first entry must come back as red 0x11, blue 0x33 and alpha
    // 0x80. The second has alpha 0, which must stay 0 and not be taken for opaque.
    IDirectDrawPalette* palette = MakePalette({0x80112233, 0x00445566});
    ASSERT_NE(nullptr, palette);
    PALETTEENTRY entries[2] = {};
    ASSERT_EQ(DD_OK, palette->GetEntries(0, 0, 2, entries));
    EXPECT_EQ(0x11, entries[0].peRed);
    EXPECT_EQ(0x33, entries[0].peBlue);
    // A PALETTEENTRY has no alpha field, so peFlags carries it.
    EXPECT_EQ(0x80, entries[0].peFlags);
    EXPECT_EQ(0x00, entries[1].peFlags);
    // Asks for entries 255 and 256, one past the end of an 8-bit palette.
    EXPECT_EQ(DDERR_INVALIDPARAMS, palette->GetEntries(0, 255, 2, entries));
}

// ---------------------------------------------------------------------------
// The adapter identity through "d3d8.dll"
// ---------------------------------------------------------------------------
class Direct3D8ModuleTest : public ::testing::Test {
protected:
    // GoogleTest calls this even after an ASSERT has ended the test early, so a removed module or
    // export cannot affect the tests that follow.
    void TearDown() override { VellRestoreModules(); }
};

TEST_F(Direct3D8ModuleTest, AdapterIdentityIsStableAndMatchesDirectDraw)
{
    HMODULE module = LoadLibraryA("d3d8.dll");
    ASSERT_NE(nullptr, module);
    auto create = reinterpret_cast<LPDIRECT3DCREATE8>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "Direct3DCreate8")));
    ASSERT_NE(nullptr, create);
    // Creation depends on the version argument: a number other than D3D_SDK_VERSION gives no
    // object.
    EXPECT_EQ(nullptr, create(120));
    D3DADAPTER_IDENTIFIER8 first = {};
    D3DADAPTER_IDENTIFIER8 second = {};
    // Each identifier comes from an object of its own, so the comparisons below show that the
    // identity does not depend on the object.
    for (D3DADAPTER_IDENTIFIER8* identifier : {&first, &second}) {
        IDirect3D8* d3d = create(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, d3d);
        EXPECT_EQ(S_OK, d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, identifier));
        // There is only adapter 0. The call gets the identifier just filled, so if the refusal
        // blanked it, the checks for empty strings below would fail.
        EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterIdentifier(1, 0, identifier));
        d3d->Release();
    }
    EXPECT_TRUE(IsEqualGUID(first.DeviceIdentifier, second.DeviceIdentifier));
    EXPECT_STREQ(first.Description, second.Description);
    // Two empty descriptions would also compare equal, so the text must be present too.
    EXPECT_STRNE("", first.Description);
    EXPECT_STRNE("", first.Driver);
    FreeLibrary(module);

    IDirectDraw7* dd = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7,
                                        nullptr));
    DDDEVICEIDENTIFIER2 device = {};
    ASSERT_EQ(DD_OK, dd->GetDeviceIdentifier(&device, 0));
    // Both interfaces must name the same adapter, so a program that asks through either one gets
    // one GUID and one description.
    EXPECT_TRUE(IsEqualGUID(first.DeviceIdentifier, device.guidDeviceIdentifier));
    EXPECT_STREQ(first.Description, device.szDescription);
    dd->Release();
}

TEST_F(Direct3D8ModuleTest, RemovedModuleCannotBeLoaded)
{
    VellRemoveModule("d3d8.dll");
    EXPECT_EQ(nullptr, LoadLibraryA("d3d8.dll"));
    // Brings the whole module back first, so that only the export is missing in the second half.
    VellRestoreModules();
    VellRemoveModuleExport("d3d8.dll", "Direct3DCreate8");
    // Loaded without its extension, the name must lead to the same module whose export was removed
    // as "d3d8.dll".
    HMODULE module = LoadLibraryA("d3d8");
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(nullptr, GetProcAddress(module, "Direct3DCreate8"));
    FreeLibrary(module);
}

}  // namespace
