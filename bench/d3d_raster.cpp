// Fill rate and per-primitive cost of the software Direct3D device: one to
// one sprite quads, rotated bilinear quads, additive particles, many small
// quads, and a game-like frame of all of them over a full-screen backdrop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d7/D3D7.h"

namespace {

// The field order is the one kFormat describes: position with rhw, diffuse, specular, one texture
// coordinate pair. DrawPrimitive takes an untyped pointer, so the compiler won't notice if the two
// drift apart.
struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    DWORD specular;
    float u, v;
};
const DWORD kFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
const int kScreenWidth = 800;
const int kScreenHeight = 600;
const int kBackdropTile = 256;

// Describes a pixel layout by its channel masks; an alpha mask of 0 goes with formats that carry
// no alpha.
DDPIXELFORMAT Rgb(DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a)
{
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof(format);
    format.dwFlags = flags;
    format.dwRGBBitCount = bits;
    format.dwRBitMask = r;
    format.dwGBitMask = g;
    format.dwBBitMask = b;
    format.dwRGBAlphaBitMask = a;
    return format;
}

// A 3D device on an 800 x 600 target of the display depth in the range,
// with a sprite, a particle and a backdrop tile texture.
class Scene {
public:
    explicit Scene(int bits)
    {
        // The benchmark draws headless on the software display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Each object is obtained from an earlier one: the 3D interface from DirectDraw, then the
        // target surface, then the device that draws on that target. Textures come after, as
        // MakeTexture uses mDD.
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDD), IID_IDirectDraw7, nullptr);
        mDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        mDD->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&mD3D));
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = kScreenWidth;
        desc.dwHeight = kScreenHeight;
        desc.ddpfPixelFormat = bits == 16 ? Rgb(DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0)
                                          : Rgb(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        // The device below is created on this surface, which is why it carries the 3DDEVICE
        // capability.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
        mDD->CreateSurface(&desc, &mTarget, nullptr);
        mD3D->CreateDevice(IID_IDirect3DHALDevice, mTarget, &mDevice);
        // A disc, opaque within radius 30 (900 squared), half transparent out to 32 and clear
        // beyond. At (32, 1) the squared distance is 961, giving alpha 0x80; the corner (0, 0) has
        // 2048 and gives 0. This way the blender meets all three kinds of pixel.
        mSprite = MakeTexture(64, 64, true, [](int x, int y) {
            const int dx = x - 32, dy = y - 32;
            const DWORD alpha =
                dx * dx + dy * dy < 900 ? 0xFF : (dx * dx + dy * dy < 1024 ? 0x80 : 0);
            return alpha << 24 | DWORD(x * 4) << 16 | DWORD(y * 4) << 8 | 0x40;
        });
        // Alpha falls with the squared distance from the centre: 255 in the middle, 191 at eight
        // texels out, and 0 from sixteen on, where the max stops it from going negative.
        mParticle = MakeTexture(32, 32, true, [](int x, int y) {
            const int dx = x - 16, dy = y - 16;
            const int falloff = std::max(0, 255 - (dx * dx + dy * dy));
            return DWORD(falloff) << 24 | 0xFFC080;
        });
        // Both coordinates are below 256, so x ^ y and x each fit their colour byte.
        mBackdrop = MakeTexture(kBackdropTile, kBackdropTile, false, [](int x, int y) {
            return 0xFF000000 | DWORD(x ^ y) << 8 | DWORD(x);
        });
        // These states hold for the scene's whole life; Blend changes only the blend factors and
        // the filters.
        mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        // Modulating lets the vertex colour's alpha scale the texture's, as the particles drawn
        // with 0xC0 need.
        mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // Clamping keeps bilinear samples at a quad's edge from mixing in texels of the opposite
        // edge.
        mDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        mDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    ~Scene()
    {
        // Objects are released before those they were made from: textures and device first,
        // DirectDraw last.
        for (IDirectDrawSurface7* texture : {mSprite, mParticle, mBackdrop})
            texture->Release();
        mDevice->Release();
        mTarget->Release();
        mD3D->Release();
        mDD->Release();
    }

    void Begin() { mDevice->BeginScene(); }
    void End() { mDevice->EndScene(); }

    // Plain blending gives source * alpha + target * (1 - alpha); additive keeps the target at
    // full weight. The setting lasts until the next call, so choose it before drawing a group of
    // quads.
    void Blend(bool additive, bool linear)
    {
        mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                                additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
    }

    // A texture of the given size drawn at (x, y), turned by angle radians
    // about its centre.
    void Quad(IDirectDrawSurface7* texture, float x, float y, float size, float angle, DWORD color)
    {
        const float c = std::cos(angle), s = std::sin(angle), h = size / 2;
        // Direct3D 7 puts pixel centres at whole coordinates, hence the half pixel shift. An
        // unturned quad of size 64 at x = 10 has its centre at 41.5 and spans 9.5 to 73.5, which
        // covers pixels 10 to 73, one texel each.
        const float cx = x + h - 0.5f, cy = y + h - 0.5f;
        // Top left, bottom left, top right, bottom right: the order in which a strip of four
        // vertices forms two triangles that fill the square.
        const float corners[4][2] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
        Vertex strip[4];
        // Positions are turned, but texture coordinates come from the unturned corner, so the
        // picture turns with the quad.
        for (int i = 0; i < 4; ++i) {
            strip[i] = {cx + corners[i][0] * c - corners[i][1] * s,
                        cy + corners[i][0] * s + corners[i][1] * c,
                        0,
                        1,
                        color,
                        0,
                        corners[i][0] > 0 ? 1.0f : 0.0f,
                        corners[i][1] > 0 ? 1.0f : 0.0f};
        }
        mDevice->SetTexture(0, texture);
        mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFormat, strip, 4, 0);
    }

    // Draws 4 x 3 tiles; the last column starts at 768 and the last row at 512, so both reach past
    // the target's edge. It sets plain, unfiltered blending, which stays in force afterwards.
    void Backdrop()
    {
        Blend(false, false);
        for (int y = 0; y < kScreenHeight; y += kBackdropTile)
            for (int x = 0; x < kScreenWidth; x += kBackdropTile)
                Quad(mBackdrop, float(x), float(y), float(kBackdropTile), 0, 0xFFFFFFFF);
    }

    IDirectDrawSurface7* mSprite = nullptr;
    IDirectDrawSurface7* mParticle = nullptr;
    IDirectDrawSurface7* mBackdrop = nullptr;

private:
    // Creates a texture and fills it by calling `texel` for each position; the callable returns
    // 0xAARRGGBB. With `alpha` the texture has 32 bits, otherwise 16 bits without alpha. The
    // caller owns the returned reference.
    template <class Texel>
    IDirectDrawSurface7* MakeTexture(int width, int height, bool alpha, Texel texel)
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat =
            alpha ? Rgb(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
                  : Rgb(DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0);
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        IDirectDrawSurface7* texture = nullptr;
        mDD->CreateSurface(&desc, &texture, nullptr);
        DDSURFACEDESC2 locked = {};
        locked.dwSize = sizeof(locked);
        texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
        for (int y = 0; y < height; ++y) {
            // Rows are lPitch bytes apart, which may be more than the width times the texel size.
            BYTE* row = static_cast<BYTE*>(locked.lpSurface) + y * locked.lPitch;
            for (int x = 0; x < width; ++x) {
                const DWORD c = texel(x, y);
                if (alpha) {
                    reinterpret_cast<DWORD*>(row)[x] = c;
                } else {
                    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFFFF8040 becomes
                    // 0xF800 | 0x400 | 0x8 = 0xFC08.
                    reinterpret_cast<WORD*>(row)[x] =
                        WORD(((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F));
                }
            }
        }
        texture->Unlock(nullptr);
        return texture;
    }

    IDirectDraw7* mDD = nullptr;
    IDirect3D7* mD3D = nullptr;
    IDirectDrawSurface7* mTarget = nullptr;
    IDirect3DDevice7* mDevice = nullptr;
};

// Scatters positions without a random generator, so each run draws the same picture. For range
// 736, i = 1 gives 559 and i = 2 gives 382. The result stays below `range`, so callers subtract
// the sprite size to keep unturned quads on the screen.
float Spread(int i, int range)
{
    return float((i * 7919) % range);
}

void BM_OneToOneSprites(benchmark::State& state)
{
    // The scene is built before the loop, so making the device and textures isn't timed.
    Scene scene(int(state.range(0)));
    const int kSprites = 100;
    for (auto _ : state) {
        scene.Begin();
        scene.Blend(false, false);
        for (int i = 0; i < kSprites; ++i)
            scene.Quad(scene.mSprite, Spread(i, kScreenWidth - 64),
                       Spread(i * 3, kScreenHeight - 64), 64, 0, 0xFFFFFFFF);
        scene.End();
    }
    // Items are pixels here, 100 * 64 * 64 = 409600 per iteration, counting the sprite's clear
    // corners too.
    state.SetItemsProcessed(state.iterations() * kSprites * 64 * 64);
}
BENCHMARK(BM_OneToOneSprites)->Arg(16)->Arg(32);

void BM_RotatedBilinearSprites(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    const int kSprites = 100;
    for (auto _ : state) {
        scene.Begin();
        scene.Blend(false, true);
        // Angles grow by 0.1 radian from 0 to 9.9, so the set runs through more than a full turn.
        for (int i = 0; i < kSprites; ++i)
            scene.Quad(scene.mSprite, Spread(i, kScreenWidth - 64),
                       Spread(i * 3, kScreenHeight - 64), 64, 0.1f * float(i), 0xFFFFFFFF);
        scene.End();
    }
    state.SetItemsProcessed(state.iterations() * kSprites * 64 * 64);
}
BENCHMARK(BM_RotatedBilinearSprites)->Arg(16)->Arg(32);

void BM_AdditiveParticles(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    const int kParticles = 200;
    for (auto _ : state) {
        scene.Begin();
        scene.Blend(true, true);
        // The 0.3 pixel offset puts samples between texel centres, so the bilinear filter has real
        // mixing to do.
        for (int i = 0; i < kParticles; ++i)
            scene.Quad(scene.mParticle, Spread(i, kScreenWidth - 32) + 0.3f,
                       Spread(i * 5, kScreenHeight - 32), 32, 0, 0xC0FFFFFF);
        scene.End();
    }
    state.SetItemsProcessed(state.iterations() * kParticles * 32 * 32);
}
BENCHMARK(BM_AdditiveParticles)->Arg(16)->Arg(32);

void BM_SmallQuads(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    const int kQuads = 10000;
    for (auto _ : state) {
        scene.Begin();
        scene.Blend(false, false);
        for (int i = 0; i < kQuads; ++i)
            scene.Quad(scene.mSprite, Spread(i, kScreenWidth - 8), Spread(i * 3, kScreenHeight - 8),
                       4, 0, 0xFFFFFFFF);
        scene.End();
    }
    // Items are quads, not pixels: at 4 x 4 pixels each, the cost per primitive weighs far more
    // than the fill.
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_SmallQuads)->Arg(16)->Arg(32);

// An 800 x 600 backdrop, 150 sprites of which 50 rotated, 200 additive
// particles.
void BM_GameLikeFrame(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.Begin();
        scene.Backdrop();
        scene.Blend(false, false);
        for (int i = 0; i < 100; ++i)
            scene.Quad(scene.mSprite, Spread(i, kScreenWidth - 64),
                       Spread(i * 3, kScreenHeight - 64), 64, 0, 0xFFFFFFFF);
        // Each group sets its own blending, as the state of the group before would otherwise carry
        // over.
        scene.Blend(false, true);
        // i + 1 gives even the first sprite a turn; angles run from 0.1 to 5 radians.
        for (int i = 0; i < 50; ++i)
            scene.Quad(scene.mSprite, Spread(i * 11, kScreenWidth - 64),
                       Spread(i * 13, kScreenHeight - 64), 64, 0.1f * float(i + 1), 0xFFFFFFFF);
        scene.Blend(true, true);
        for (int i = 0; i < 200; ++i)
            scene.Quad(scene.mParticle, Spread(i, kScreenWidth - 32) + 0.3f,
                       Spread(i * 5, kScreenHeight - 32), 32, 0, 0xC0FFFFFF);
        scene.End();
    }
}
BENCHMARK(BM_GameLikeFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
