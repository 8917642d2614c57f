// The self-test's Direct3D objects and its five scenes: each draws a 64 x 64
// test image into the 100 x 100 render surface and judges the pixels read
// back.
#include <algorithm>
#include <cstring>

#include "framework/media/D3DTester.h"
#include "framework/media/TextureGrid.h"
#include "framework/media/TexturedVertex.h"

namespace Vell {

namespace {

const int kTestSurfaceSide = 100;
const int kTestTextureSide = 64;
const D3DCOLOR kClearColor = 0xFF000000;
const DWORD kWhite = 0xFFFFFFFF;
// Squared colour distance a pixel may stray from the expected colour.
const int kColourTolerance = 768;
// The sampled corner lies well inside the 64 x 64 quad drawn at 0, 0, so pixels on the quad's edge
// do not affect a blend verdict.
const int kBlendRegionSide = 10;
// An image 64 pixels wide drawn at kClipOffset -2 leaves 64 - 2 = 62 visible columns and rows, 0
// to 61, so this value must change together with the offset.
const int kClipRegionSide = 62;
const int kClipOffset = -2;

// The loop stops at shift 16, so alpha is ignored and expected colours can be written without it.
// With kColourTolerance at 768, a difference of 16 in all three channels gives 3 * 256 = 768 and
// still passes; 17 in each gives 867 and counts as a miss.
int ColourDistance(DWORD a, DWORD b)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// An empty mask gives -1, which PlaceChannel turns into a channel of 0.
int HighestBit(DWORD mask)
{
    int bit = -1;
    for (int i = 0; i < 32; ++i)
        if (mask & (DWORD(1) << i))
            bit = i;
    return bit;
}

// The masked channel moved so that the mask's highest bit lands on `top`.
DWORD PlaceChannel(DWORD pixel, DWORD mask, int top)
{
    const int highest = HighestBit(mask);
    if (highest < 0)
        return 0;
    const DWORD value = pixel & mask;
    // For a 5-6-5 surface the red mask 0xF800 has highest bit 15, so top 23 gives a left shift of
    // 8 and full red becomes 0xF80000. Shifting by a negative count is undefined in C++, hence the
    // separate right shift.
    const int shift = top - highest;
    return shift >= 0 ? value << shift : value >> -shift;
}

// Any factor other than D3DBLEND_SRCALPHA is reported as D3DBLEND_ONE, so a scene with a third
// factor needs its own case here.
const char* SourceBlendContext(DWORD blend)
{
    return blend == D3DBLEND_SRCALPHA ? "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA"
                                      : "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE";
}

const char* DestBlendContext(DWORD blend)
{
    return blend == D3DBLEND_INVSRCALPHA ? "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA"
                                         : "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE";
}

// Direct3D calls this once per texture format. The ids are ORed into the DWORD behind context,
// which ChooseTestTextureFormat then tests bit by bit; D3DENUMRET_OK keeps the enumeration going.
HRESULT CALLBACK CollectFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    if (format)
        *static_cast<DWORD*>(context) |= DWORD(TextureGrid::FormatIdOf(*format));
    return D3DENUMRET_OK;
}

}  // namespace

// The order matters: DirectDraw wants a cooperative level before it creates surfaces, the device
// must exist before its texture formats can be listed, and the format must be chosen before the
// textures are made. runTests is set only after both textures exist.
void D3DTester::StepsWithDirectDraw(HWND window, IDirectDraw7* directDraw, bool* runTests)
{
    DXError("QueryInterface IID_IDirect3D7",
            mDD7->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)));
    DXError("SetCooperativeLevel", mDD7->SetCooperativeLevel(window, DDSCL_NORMAL));
    CreateTestObjects(window);
    DWORD offered = 0;
    DXError("EnumTextureFormats", mD3DDevice->EnumTextureFormats(CollectFormat, &offered));
    if (!ChooseTestTextureFormat(offered))
        return;
    mTexture1 = CreateTestTexture("CreateSurface (TextureSurface1)");
    mTexture2 = CreateTestTexture("CreateSurface (TextureSurfacd2)");
    *runTests = true;
}

void D3DTester::CreateTestObjects(HWND)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = kTestSurfaceSide;
    desc.dwHeight = kTestSurfaceSide;
    // DDSCAPS_3DDEVICE is what allows CreateDevice to take this off-screen surface as its render
    // target.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    DXError("CreateSurface (Primary)", mDD7->CreateSurface(&desc, &mRenderSurface, nullptr));
    mReadBack.Create(kTestSurfaceSide, kTestSurfaceSide);
    // Only the hardware device is asked for; there is no fallback to a software rasterizer, whose
    // results would say nothing about the card.
    DXError("CreateDevice",
            mD3D->CreateDevice(IID_IDirect3DHALDevice, mRenderSurface, &mD3DDevice));
}

// Prefers the 32-bit format. With only A4R4G4B4 on offer the test goes on after a warning, and the
// global flag then steers both CreateTestTexture and the texel packing in DrawTestImage.
bool D3DTester::ChooseTestTextureFormat(DWORD offered)
{
    if (offered & TEXFMT_A8R8G8B8) {
        gTestTextureFormat8888 = true;
        return true;
    }
    Warn("A8R8G8B8 texture format not supported.");
    if (!(offered & TEXFMT_A4R4G4B4))
        return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
    gTestTextureFormat8888 = false;
    return true;
}

IDirectDrawSurface7* D3DTester::CreateTestTexture(const char* context)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = kTestTextureSide;
    desc.dwHeight = kTestTextureSide;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // Lets Direct3D manage the texture, moving it into video memory when it is needed for drawing.
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    desc.ddpfPixelFormat =
        TextureGrid::PixelFormatOf(gTestTextureFormat8888 ? TEXFMT_A8R8G8B8 : TEXFMT_A4R4G4B4);
    IDirectDrawSurface7* texture = nullptr;
    DXError(context, mDD7->CreateSurface(&desc, &texture, nullptr));
    return texture;
}

void D3DTester::RunRenderTests()
{
    // The first failing scene ends the sequence.
    TestAlphaBlend() && TestAdditive() && TestAlphaAdd() && TestAlphaModulate() && TestClipping();
}

// The caller judges mReadBack only after a true result; after false it still holds the pixels of
// an earlier scene or a partial copy.
bool D3DTester::RenderScene(DWORD sourceBlend, DWORD destBlend, bool modulate,
                            void (D3DTester::*draw)())
{
    bool sceneOpen = false;
    try {
        DXError("", mD3DDevice->BeginScene());
        // Set only once BeginScene has succeeded, so the handler below ends a scene only if one is
        // really open.
        sceneOpen = true;
        DXError("Clear", mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0));
        DXError("D3DRENDERSTATE_ALPHABLENDENABLE, TRUE",
                mD3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE));
        DXError(SourceBlendContext(sourceBlend),
                mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, sourceBlend));
        DXError(DestBlendContext(destBlend),
                mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend));
        DXError("D3DRENDERSTATE_CULLMODE, D3DCULL_NONE",
                mD3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
        // By default stage 0 takes alpha from the texture alone; modulating multiplies it by the
        // vertex alpha. The state is not reset afterwards, which does not change the clip scene
        // because its vertices are white with full alpha.
        if (modulate)
            DXError("D3DTSS_ALPHAOP, D3DTOP_MODULATE",
                    mD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
        (this->*draw)();
        // The scene has to end before ReadBackPixels locks the render surface, since the drawing
        // must be finished before its pixels are read.
        mD3DDevice->EndScene();
        sceneOpen = false;
        ReadBackPixels();
    } catch (const TestException& e) {
        if (sceneOpen)
            mD3DDevice->EndScene();
        return Fail(e.mText);
    }
    return true;
}

// Cuts the image into blocks of 64 x 64 and sends them one after another through mTexture1. A 64 x
// 64 image takes one pass; one 100 wide would take two columns, 64 and 36 texels wide.
void D3DTester::DrawTestImage(const D3DTestImage& image, int x, int y, DWORD vertexColor)
{
    for (int blockY = 0; blockY < image.mHeight; blockY += kTestTextureSide) {
        for (int blockX = 0; blockX < image.mWidth; blockX += kTestTextureSide) {
            DDSURFACEDESC2 desc;
            std::memset(&desc, 0, sizeof(desc));
            desc.dwSize = sizeof(desc);
            DXError("Lock Texture",
                    mTexture1->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr));
            const int width = std::min(kTestTextureSide, image.mWidth - blockX);
            const int height = std::min(kTestTextureSide, image.mHeight - blockY);
            BYTE* texels = static_cast<BYTE*>(desc.lpSurface);
            if (texels) {
                // A partial block would leave texels of the previous one around it, so the whole
                // texture is cleared to transparent black first.
                if (width < kTestTextureSide || height < kTestTextureSide)
                    std::memset(texels, 0, size_t(desc.lPitch) * kTestTextureSide);
                for (int row = 0; row < height; ++row) {
                    BYTE* out = texels + size_t(row) * size_t(desc.lPitch);
                    for (int col = 0; col < width; ++col) {
                        const DWORD p = image.Pixel(blockX + col, blockY + row);
                        // The 16-bit form keeps the top four bits of each channel: 0x80FF0000
                        // becomes 0x8F00.
                        if (gTestTextureFormat8888)
                            reinterpret_cast<DWORD*>(out)[col] = p;
                        else
                            reinterpret_cast<WORD*>(out)[col] =
                                WORD(((p >> 28) & 0xF) << 12 | ((p >> 20) & 0xF) << 8 |
                                     ((p >> 12) & 0xF) << 4 | ((p >> 4) & 0xF));
                    }
                }
            }
            DXError("Texture Unlock", mTexture1->Unlock(nullptr));

            // Direct3D 7 puts pixel centres on whole coordinates, so moving the quad by half a
            // pixel lines each texel up with one pixel. Without it, filtering could mix neighbours
            // and blur the clip scene's one-pixel stripes.
            const float x0 = float(x + blockX) - 0.5f, y0 = float(y + blockY) - 0.5f;
            const float x1 = x0 + kTestTextureSide, y1 = y0 + kTestTextureSide;
            TexturedVertex quad[4] = {{x0, y0, 0, 1, vertexColor, 0, 0, 0},
                                      {x0, y1, 0, 1, vertexColor, 0, 0, 1},
                                      {x1, y0, 0, 1, vertexColor, 0, 1, 0},
                                      {x1, y1, 0, 1, vertexColor, 0, 1, 1}};
            DXError("SetTexture theTexture", mD3DDevice->SetTexture(0, mTexture1));
            DXError("DrawPrimitive",
                    mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTexturedVertexFormat, quad, 4,
                                              D3DDP_WAIT));
            // Unbinds the texture so that the next block can lock and refill it while no stage
            // refers to it.
            DXError("SetTexture NULL", mD3DDevice->SetTexture(0, nullptr));
        }
    }
}

// Converts the render surface to 32-bit pixels with alpha forced to 255. Only 16 and 32 bits per
// pixel are handled; other depths raise a TestException, which RenderScene turns into a failure.
void D3DTester::ReadBackPixels()
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    DXError("CopyPrimary Lock", mRenderSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 32 && bits != 16) {
        // The surface must be unlocked before the throw, as nothing further up knows that it is
        // locked.
        mRenderSurface->Unlock(nullptr);
        throw TestException(bits == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth");
    }
    const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    const BYTE* surface = static_cast<const BYTE*>(desc.lpSurface);
    const int width =
        std::min(mReadBack.mWidth, int(desc.dwWidth ? desc.dwWidth : mReadBack.mWidth));
    const int height =
        std::min(mReadBack.mHeight, int(desc.dwHeight ? desc.dwHeight : mReadBack.mHeight));
    for (int y = 0; surface && y < height; ++y) {
        const BYTE* row = surface + size_t(y) * size_t(desc.lPitch);
        for (int x = 0; x < width; ++x) {
            const DWORD pixel = bits == 32 ? reinterpret_cast<const DWORD*>(row)[x]
                                           : DWORD(reinterpret_cast<const WORD*>(row)[x]);
            // Channels are moved but not widened, so full white on a 5-6-5 surface reads as
            // 0xF8FCF8. That is at most 7 off per channel, far within kColourTolerance.
            mReadBack.mBits[size_t(y) * size_t(mReadBack.mWidth) + size_t(x)] =
                0xFF000000u | (PlaceChannel(pixel, pf.dwRBitMask, 23) & 0xFF0000) |
                (PlaceChannel(pixel, pf.dwGBitMask, 15) & 0xFF00) |
                (PlaceChannel(pixel, pf.dwBBitMask, 7) & 0xFF);
        }
    }
    mRenderSurface->Unlock(nullptr);
}

// One pixel beyond the tolerance fails the test. If all are close enough but not identical, the
// card passes with a warning, so dithering or uneven blending is reported without ruling the card
// out.
bool D3DTester::BlendVerdict(DWORD expected, const char* failure, const char* warning)
{
    int misses = 0;
    bool uniform = true;
    const DWORD first = mReadBack.Pixel(0, 0);
    for (int y = 0; y < kBlendRegionSide; ++y) {
        for (int x = 0; x < kBlendRegionSide; ++x) {
            const DWORD pixel = mReadBack.Pixel(x, y);
            if (ColourDistance(pixel, expected) > kColourTolerance)
                ++misses;
            if (pixel != first)
                uniform = false;
        }
    }
    if (misses > 0)
        return Fail(failure);
    if (!uniform)
        Warn(warning);
    return true;
}

// Half-transparent red over opaque blue: red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127,
// close to the expected 0x7F007F. With 4-bit alpha, 8 / 15 gives about 136 and 119, still within
// tolerance.
void D3DTester::DrawAlphaBlendScene()
{
    D3DTestImage image(kTestTextureSide, kTestTextureSide);
    image.Fill(0xFF0000FF);
    DrawTestImage(image, 0, 0, kWhite);
    image.Fill(0x80FF0000);
    DrawTestImage(image, 0, 0, kWhite);
}

// 0x40 drawn twice over black adds up to 0x80; a card that replaces instead of adding leaves 0x40
// and fails.
void D3DTester::DrawAdditiveScene()
{
    D3DTestImage image(kTestTextureSide, kTestTextureSide);
    image.Fill(0xFF404040);
    DrawTestImage(image, 0, 0, kWhite);
    DrawTestImage(image, 0, 0, kWhite);
}

// The second image is scaled by its alpha before it is added: 0x80 * 128 / 255 is about 64, and 64
// + 64 gives the expected 0x80.
void D3DTester::DrawAlphaAddScene()
{
    D3DTestImage image(kTestTextureSide, kTestTextureSide);
    image.Fill(0xFF404040);
    DrawTestImage(image, 0, 0, kWhite);
    image.Fill(0x80808080);
    DrawTestImage(image, 0, 0, kWhite);
}

// The red texture is opaque and only the vertex colour carries alpha 0x80. A card that ignores
// vertex alpha leaves pure red, whose distance from 0x7F007F is 128 * 128 + 127 * 127 = 32513.
void D3DTester::DrawAlphaModulateScene()
{
    D3DTestImage image(kTestTextureSide, kTestTextureSide);
    image.Fill(0xFF0000FF);
    DrawTestImage(image, 0, 0, kWhite);
    image.Fill(0xFFFF0000);
    DrawTestImage(image, 0, 0, 0x80FFFFFF);
}

// Alternating black and white columns make a shift of a single pixel visible.
void D3DTester::DrawClipScene()
{
    D3DTestImage image(kTestTextureSide, kTestTextureSide);
    for (int y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x)
            image.mBits[size_t(y) * image.mWidth + x] = (x % 2) ? 0xFFFFFFFF : 0xFF000000;
    DrawTestImage(image, kClipOffset, kClipOffset, kWhite);
}

bool D3DTester::TestAlphaBlend()
{
    return RenderScene(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false,
                       &D3DTester::DrawAlphaBlendScene) &&
           BlendVerdict(0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform.");
}

bool D3DTester::TestAdditive()
{
    return RenderScene(D3DBLEND_ONE, D3DBLEND_ONE, false, &D3DTester::DrawAdditiveScene) &&
           BlendVerdict(0x808080, "Additive blend not supported.",
                        "Additive blend test not uniform.");
}

bool D3DTester::TestAlphaAdd()
{
    return RenderScene(D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, &D3DTester::DrawAlphaAddScene) &&
           BlendVerdict(0x808080, "AlphaAdd blend not supported.",
                        "AlphaAdd blend test not uniform.");
}

bool D3DTester::TestAlphaModulate()
{
    return RenderScene(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true,
                       &D3DTester::DrawAlphaModulateScene) &&
           BlendVerdict(0x7F007F, "AlphaModulated blend not supported.",
                        "AlphaModulated blend test not uniform.");
}

// Screen column x shows texture column x + 2, which has the same parity, so odd columns must be
// white. A wrong pixel gives only a warning; false comes back just when the scene could not be
// rendered.
bool D3DTester::TestClipping()
{
    if (!RenderScene(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, &D3DTester::DrawClipScene))
        return false;
    for (int y = 0; y < kClipRegionSide; ++y) {
        for (int x = 0; x < kClipRegionSide; ++x) {
            const DWORD expected = (x % 2) ? 0xFFFFFF : 0x000000;
            if (ColourDistance(mReadBack.Pixel(x, y), expected) > kColourTolerance) {
                Warn("Clip problem detected.");
                return true;
            }
        }
    }
    return true;
}

}  // namespace Vell
