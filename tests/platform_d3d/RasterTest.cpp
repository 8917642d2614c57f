// The 3-D device's drawing: pixel centres and texture sampling, the fill rule
// on shared edges, every blend on every target and texture format, lines,
// clipping and clears, and the scenes of the hardware self-test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "D3DFixture.h"
#include "support/PixelNear.h"

namespace {

// The largest channel error a target's precision allows after a blend.
int ToleranceOf(TargetKind kind)
{
    // Eight-bit channels need only a rounding step of 1. A five-bit channel has 32 levels across 0
    // to 255, about 8 apart, so one level of error can show as 8.
    return kind == TargetKind::Xrgb8888 || kind == TargetKind::Rgb888 ? 1 : 8;
}

// The helpers put their state on mDevice, and MakeDevice replaces that device. Tests therefore
// call MakeDevice first and UseTexture afterwards, again for each new device.
class RasterTest : public D3DFixture {
protected:
    void UseTexture(IDirectDrawSurface7* texture, bool linear, DWORD address)
    {
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but
        // carries on.
        ASSERT_EQ(D3D_OK, mDevice->SetTexture(0, texture));
        mDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        mDevice->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
        mDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
        mDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
        // The default is D3DCULL_CCW. With culling off, the winding of a test's vertices cannot
        // decide whether anything is drawn.
        mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    }

    // The two triangles of a strip quad as a list, so the general
    // triangle path draws them instead of the rectangle path.
    static std::vector<TestVertex> AsList(const std::vector<TestVertex>& strip)
    {
        // Expects the four vertices of a quad. The second triangle is listed as 2, 1, 3 and not 1,
        // 2, 3, which gives it the winding of the first; a strip flips its odd triangles in the
        // same way. Both share the diagonal from vertex 1 to vertex 2.
        return {strip[0], strip[1], strip[2], strip[2], strip[1], strip[3]};
    }
};

// ---------------------------------------------------------------------------
// Pixel centres and sampling
// ---------------------------------------------------------------------------
struct CentreCase {
    const char* name;
    bool linear;
    // Selects AsList and D3DPT_TRIANGLELIST in place of the strip, for the same quad and the same
    // expected pixels.
    bool asList;
};

// Pixel centres lie on whole coordinates, so a quad from 2.5 to 10.5 covers pixels 3 to 10. Pixel
// 3 lies half a pixel inside the edge, at u = 0.5 / 8, the centre of texel 0. There the bilinear
// weights of the neighbours are 0, so both filters must return the texels unchanged and the
// comparison can be exact.
TEST_F(RasterTest, QuadShiftedByHalfAPixelCopiesTexelsOneToOne)
{
    const CentreCase cases[] = {
        {"point strip", false, false},
        {"bilinear strip", true, false},
        {"point list", false, true},
        {"bilinear list", true, true},
    };
    std::vector<DWORD> texels(8 * 8);
    // The 64 colours all differ, so sampling a neighbouring texel shows up. The largest product,
    // 63 * 0x030507, still fits in 24 bits and leaves the alpha byte alone.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | DWORD(i * 0x030507u);
    for (const CentreCase& c : cases) {
        // A new device and target for each case. The pixels outside the quad are expected to be 0,
        // so the test relies on a new target starting black.
        MakeDevice(16, 16, TargetKind::Xrgb8888);
        IDirectDrawSurface7* texture = MakeTexture(8, 8, D3DPROFILE_A8R8G8B8);
        FillTexture(texture, texels);
        UseTexture(texture, c.linear, D3DTADDRESS_CLAMP);
        const std::vector<TestVertex> quad =
            Quad(3 - 0.5f, 5 - 0.5f, 11 - 0.5f, 13 - 0.5f, 0xFFFFFFFF);
        ASSERT_EQ(D3D_OK, Draw(c.asList ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP,
                               c.asList ? AsList(quad) : quad));
        const std::vector<DWORD> pixels = ReadTarget();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 3 && x < 11 && y >= 5 && y < 13;
                // Pixel (4, 6), for example, must show texel (6 - 5) * 8 + (4 - 3) = 9. The mask
                // drops the alpha, which ReadTarget does not return.
                const DWORD want = inside ? texels[(y - 5) * 8 + (x - 3)] & 0xFFFFFF : 0;
                ASSERT_EQ(want, pixels[y * 16 + x]) << c.name << " at " << x << "," << y;
            }
        }
    }
}

struct AddressCase {
    const char* name;
    DWORD address;
    std::vector<DWORD> row;  // expected red/blue pattern over 8 pixels
};

TEST_F(RasterTest, ClampRepeatsTheEdgeTexelAndWrapRepeatsTheTexture)
{
    const DWORD R = 0xFF0000, B = 0x0000FF;
    // The pixels sample texels -3 to 4 of a texture two texels wide. Clamp turns -3 to 0 into
    // texel 0 and the rest into texel 1. Wrap takes the position modulo 2, rounding downwards:
    // texel -3 is texel 1, so the row starts with blue. The plain C++ remainder of -3 would be -1.
    const AddressCase cases[] = {
        {"clamp", D3DTADDRESS_CLAMP, {R, R, R, R, B, B, B, B}},
        {"wrap", D3DTADDRESS_WRAP, {B, R, B, R, B, R, B, R}},
    };
    for (const AddressCase& c : cases) {
        MakeDevice(8, 1, TargetKind::Xrgb8888);
        IDirectDrawSurface7* texture = MakeTexture(2, 1, D3DPROFILE_A8R8G8B8);
        // R and B carry no alpha because they are also compared with ReadTarget, so the texels get
        // theirs here.
        FillTexture(texture, {0xFF000000 | R, 0xFF000000 | B});
        UseTexture(texture, false, c.address);
        // u runs from -1.5 to 2.5: eight pixels, one texel each, from texel -3.
        ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 7.5f, 0.5f, 0xFFFFFFFF, -1.5f, 0, 2.5f, 1)));
        EXPECT_EQ(c.row, ReadTarget()) << c.name;
    }
}

TEST_F(RasterTest, BilinearFilteringWeighsTheNearestTexels)
{
    MakeDevice(4, 1, TargetKind::Xrgb8888);
    IDirectDrawSurface7* texture = MakeTexture(2, 1, D3DPROFILE_A8R8G8B8);
    FillTexture(texture, {0xFF000000, 0xFFFFFFFF});
    struct Case {
        const char* name;
        bool linear;
        std::vector<DWORD> grey;  // expected level per pixel
    };
    // Pixel centres at u = 1/8, 3/8, 5/8, 7/8: texel positions -0.25,
    // 0.25, 0.75 and 1.25 from the first texel's centre.
    const Case cases[] = {
        {"point", false, {0, 0, 255, 255}},
        {"bilinear", true, {0, 64, 191, 255}},
    };
    // With a black and a white texel, the position is the share of white: 0.25 * 255 rounds to 64
    // and 0.75 * 255 to 191. Positions -0.25 and 1.25 lie beyond the outer texel centres, where
    // clamping leaves pure black and pure white.
    for (const Case& c : cases) {
        // The device is shared by both cases, so the pixels of the first are cleared before the
        // second draws.
        FillTarget(0);
        UseTexture(texture, c.linear, D3DTADDRESS_CLAMP);
        ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF)));
        const std::vector<DWORD> pixels = ReadTarget();
        // Multiplying by 0x010101 copies the grey level into all three channels: 64 becomes
        // 0x404040.
        for (int x = 0; x < 4; ++x)
            EXPECT_LE(ChannelDifference(pixels[x], c.grey[x] * 0x010101u, kColourChannels), 1)
                << c.name << " x " << x;
    }
}

// ---------------------------------------------------------------------------
// Fill rule
// ---------------------------------------------------------------------------
// Every pixel of a tiled area is drawn exactly once: additive blending of
// 1 on black counts the draws.
TEST_F(RasterTest, SharedEdgesNeitherDoubleNorMissPixels)
{
    struct Case {
        const char* name;
        D3DPRIMITIVETYPE type;
        // How far an inner corner may move along either axis, in pixels.
        float jitter;
    };
    const Case cases[] = {
        {"aligned quads as strips", D3DPT_TRIANGLESTRIP, 0.0f},
        {"aligned quads as lists", D3DPT_TRIANGLELIST, 0.0f},
        {"skewed inner corners", D3DPT_TRIANGLELIST, 0.37f},
    };
    // Grid lines fall at 1.5, 4.75, 8, 11.25, 14.5 and 17.75. The one at 8 runs exactly through
    // pixel centres, where only the fill rule decides which of the two cells owns the pixel.
    const int kCells = 5;
    const float kCell = 3.25f;
    const float kOrigin = 1.5f;
    for (const Case& c : cases) {
        MakeDevice(24, 24, TargetKind::Xrgb8888);
        // A pixel missed by both neighbours stays 0 and one drawn by both reads 0x020202.
        SetBlend(D3DBLEND_ONE, D3DBLEND_ONE);
        // Grid corners; inner ones moved so edges fall between and on centres.
        auto corner = [&](int i, int j, float* x, float* y) {
            // Outer corners stay put, so the area covered remains a known square. The remainder
            // minus 2 runs from -2 to 2, which moves an inner corner by at most 0.37 either way.
            // Corner (1, 1) goes from (4.75, 4.75) to (4.38, 4.935).
            const bool inner = i > 0 && j > 0 && i < kCells && j < kCells;
            *x = kOrigin + i * kCell + (inner ? c.jitter * ((i * 7 + j * 3) % 5 - 2) * 0.5f : 0.0f);
            *y = kOrigin + j * kCell + (inner ? c.jitter * ((i * 3 + j * 5) % 5 - 2) * 0.5f : 0.0f);
        };
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                float x[4], y[4];
                // Strip order: the two left corners, then the two right ones, as AsList expects.
                // Neighbouring cells compute a shared corner from the same i and j, so their
                // common edge has identical coordinates.
                corner(i, j, &x[0], &y[0]);
                corner(i, j + 1, &x[1], &y[1]);
                corner(i + 1, j, &x[2], &y[2]);
                corner(i + 1, j + 1, &x[3], &y[3]);
                std::vector<TestVertex> strip;
                for (int k = 0; k < 4; ++k)
                    strip.push_back({x[k], y[k], 0, 1, 0xFF010101, 0, 0, 0});
                ASSERT_EQ(D3D_OK,
                          Draw(c.type, c.type == D3DPT_TRIANGLELIST ? AsList(strip) : strip));
            }
        }
        const std::vector<DWORD> pixels = ReadTarget();
        const float end = kOrigin + kCells * kCell;
        for (int py = 0; py < 24; ++py) {
            for (int px = 0; px < 24; ++px) {
                // The left and top edges belong to the area, the right and bottom ones do not.
                // With edges at 1.5 and 17.75 that makes pixels 2 to 17 in both directions.
                const bool inside = px >= kOrigin && px < end && py >= kOrigin && py < end;
                ASSERT_EQ(inside ? 0x010101u : 0u, pixels[py * 24 + px])
                    << c.name << " at " << px << "," << py;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Blending on each target
// ---------------------------------------------------------------------------
struct BlendCase {
    const char* name;
    DWORD src;
    DWORD dest;
    // Given to FillTarget as 0xRRGGBB, without the alpha that the vertex colour has.
    DWORD background;
    DWORD color;  // vertex colour 0xAARRGGBB
    DWORD expected;
};

// Checks each blend with a rectangle and with a triangle that do not overlap, so the two pixels
// compared have been blended once each over the same background.
TEST_F(RasterTest, EachBlendOnEachTargetFormatSaturates)
{
    // In "alpha over", red is 255 * 128 / 255 = 0x80 and blue is 255 * 127 / 255 = 0x7F. In
    // "additive saturates", 0xC0 + 0x80 is 0x140 and must stop at 0xFF instead of wrapping to
    // 0x40. In "general", the source is scaled by the target: 0x40 * 0x80 / 255 gives 0x20.
    const BlendCase blends[] = {
        {"alpha over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x0000FF, 0x80FF0000, 0x80007F},
        {"alpha over opaque", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x0000FF, 0xFF00FF00,
         0x00FF00},
        {"alpha over clear", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x0000FF, 0x00FF0000,
         0x0000FF},
        {"alpha add", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x404040, 0x80808080, 0x808080},
        {"alpha add saturates", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xC0C0C0, 0xFFFF8000, 0xFFFFC0},
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, 0x404040, 0xFF404040, 0x808080},
        {"additive saturates", D3DBLEND_ONE, D3DBLEND_ONE, 0xC0C0C0, 0xFF808000, 0xFFFFC0},
        {"general", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0x808080, 0xFFFF4000, 0x802000},
    };
    const TargetKind targets[] = {TargetKind::Rgb565, TargetKind::Rgb555, TargetKind::Xrgb8888,
                                  TargetKind::Rgb888};
    for (TargetKind target : targets) {
        for (const BlendCase& b : blends) {
            // A new target for each pair, so no blend works on the result of the one before.
            MakeDevice(6, 6, target);
            FillTarget(b.background);
            // Read back because a 16-bit target cannot hold each colour exactly: 0x40 is stored as
            // level 8 of a five-bit channel and returns as 0x42. Comparing with b.background would
            // fail there.
            const DWORD background = Pixel(0, 0);
            SetBlend(b.src, b.dest);
            // Drawn as a rectangle and as a rotated triangle pair.
            ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 2.5f, 5.5f, b.color)));
            // The rectangle covers columns 0 to 2 and this triangle starts at column 3. It reaches
            // x = 6 at y = 3 and narrows to a point at the top, so pixel (4, 3) is inside and (5,
            // 0) is outside.
            ASSERT_EQ(D3D_OK, Draw(D3DPT_TRIANGLELIST, {{3, 0, 0, 1, b.color, 0, 0, 0},
                                                        {6, 3, 0, 1, b.color, 0, 0, 0},
                                                        {3, 6, 0, 1, b.color, 0, 0, 0}}));
            const int tolerance = ToleranceOf(target);
            EXPECT_LE(ChannelDifference(Pixel(1, 2), b.expected, kColourChannels), tolerance)
                << b.name << " on " << TargetName(target) << " got " << std::hex << Pixel(1, 2);
            EXPECT_LE(ChannelDifference(Pixel(4, 3), b.expected, kColourChannels), tolerance)
                << b.name << " on " << TargetName(target) << " (triangle)";
            // No tolerance here: an untouched pixel must keep exactly the value read before the
            // draws.
            EXPECT_EQ(background, Pixel(5, 0)) << b.name << " outside the triangle";
        }
    }
}

struct TextureFormatCase {
    const char* name;
    DWORD format;
    // A8R8G8B8 and the other colour formats take 0xAARRGGBB here, and the texture stores what its
    // precision allows.
    DWORD texel;     // as written (palette index for Palette8)
    DWORD expected;  // over a 0x0000FF background with alpha blending
};

TEST_F(RasterTest, EachTextureFormatBlendsWithItsAlpha)
{
    // Four-bit alpha 8 widens to 0x88, so red is 0x88 and the blue left over is 0xFF - 0x88 =
    // 0x77. R5G6B5 has no alpha, so the zero alpha byte is lost and the texel must draw as opaque.
    // Palette index 1 has alpha 0x80, and index 2 has alpha 0 and leaves the background as it was.
    const TextureFormatCase cases[] = {
        {"A8R8G8B8", D3DPROFILE_A8R8G8B8, 0x80FF0000, 0x80007F},
        {"A4R4G4B4", D3DPROFILE_A4R4G4B4, 0x88FF0000, 0x880077},
        {"R5G6B5", D3DPROFILE_R5G6B5, 0x00FF0000, 0xFF0000},
        {"Palette8 with alpha", D3DPROFILE_PALETTE8, 1, 0x80007F},
        {"Palette8 clear entry", D3DPROFILE_PALETTE8, 2, 0x0000FF},
    };
    for (const TextureFormatCase& c : cases) {
        MakeDevice(4, 4, TargetKind::Xrgb8888);
        FillTarget(0x0000FF);
        IDirectDrawSurface7* texture = MakeTexture(4, 4, c.format);
        FillTexture(texture, std::vector<DWORD>(16, c.texel));
        // The palette has to be attached before the draw, which is otherwise refused with
        // D3DERR_INVALIDPALETTE.
        if (c.format == D3DPROFILE_PALETTE8) {
            ASSERT_EQ(DD_OK,
                      texture->SetPalette(MakePalette({0xFF000000, 0x80FF0000, 0x00FF0000})));
        }
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseTexture(texture, false, D3DTADDRESS_CLAMP);
        // White vertices leave the texel colours unchanged under the default D3DTOP_MODULATE, and
        // the default alpha operation takes the alpha from the texture.
        ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)));
        EXPECT_LE(ChannelDifference(Pixel(2, 2), c.expected, kColourChannels), 1)
            << c.name << " got " << std::hex << Pixel(2, 2);
    }
}

TEST_F(RasterTest, PaletteTextureWithoutPaletteIsRefused)
{
    IDirectDrawSurface7* texture = MakeTexture(4, 4, D3DPROFILE_PALETTE8);
    UseTexture(texture, false, D3DTADDRESS_CLAMP);
    // UseTexture has already required SetTexture to succeed, so a palette texture may be bound
    // without its palette. The draw is what must be refused.
    EXPECT_EQ(D3DERR_INVALIDPALETTE, DrawStrip(Quad(0, 0, 4, 4, 0xFFFFFFFF)));
}

TEST_F(RasterTest, ModulateScalesTexelsByTheVertexColour)
{
    MakeDevice(4, 4, TargetKind::Xrgb8888);
    FillTarget(0x0000FF);
    IDirectDrawSurface7* texture = MakeTexture(4, 4, D3DPROFILE_A8R8G8B8);
    FillTexture(texture, std::vector<DWORD>(16, 0xFFFF8040));
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    UseTexture(texture, false, D3DTADDRESS_CLAMP);
    // The default, D3DTOP_SELECTARG1, would take the texture's alpha of 0xFF alone and cover the
    // background completely. The product of 0xFF and the vertex alpha 0x80 is what makes this draw
    // half transparent.
    mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // The vertex colour halves each channel: 0xFF8040 becomes 0x804020. Blended at 128 / 255, red
    // is 0x40, green is 0x20 and blue is 0x10 plus 0x7F from the background, which makes 0x8F.
    ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80808080)));
    // Colour 0x804020 at alpha 0x80 over blue.
    EXPECT_LE(ChannelDifference(Pixel(1, 1), 0x40208F, kColourChannels), 1)
        << std::hex << Pixel(1, 1);
}

TEST_F(RasterTest, GouraudColourRunsBetweenTheVertices)
{
    MakeDevice(9, 1, TargetKind::Xrgb8888);
    std::vector<TestVertex> strip = Quad(-0.5f, -0.5f, 8.5f, 0.5f, 0xFF000000);
    // Vertices 2 and 3 form the right edge of the quad, so blue rises from left to right.
    strip[2].diffuse = strip[3].diffuse = 0xFF0000FF;
    mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(D3D_OK, DrawStrip(strip));
    const std::vector<DWORD> pixels = ReadTarget();
    // Pixel centres lie half a pixel inside the quad's edges, so pixel x is (2x + 1) / 18 of the
    // way across. The levels start at 14, pass 127 at pixel 4 and end at 240, without reaching 0
    // or 255.
    for (int x = 0; x < 9; ++x)
        EXPECT_LE(ChannelDifference(pixels[x], DWORD((x * 2 + 1) * 255 / 18), kColourChannels), 1)
            << "x " << x;
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------
struct LineCase {
    const char* name;
    std::vector<std::pair<float, float>> points;
    // Pixels expected to be drawn exactly once, as x, y. All others must stay black.
    std::vector<std::pair<int, int>> lit;
};

TEST_F(RasterTest, LineStripsLeaveOutTheirLastPixel)
{
    // A segment leaves out the pixel it ends on: from (1, 2) to (5, 2) it lights columns 1 to 4.
    // In a strip the next segment starts there and lights it, which is why the corner (4, 1) is
    // drawn once. In the extended case the short piece to (5.5, 2.5) adds just the missing pixel
    // (5, 2).
    const LineCase cases[] = {
        {"horizontal", {{1, 2}, {5, 2}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"horizontal extended over its end",
         {{1, 2}, {5, 2}, {5.5f, 2.5f}},
         {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"vertical upwards", {{3, 6}, {3, 2}}, {{3, 6}, {3, 5}, {3, 4}, {3, 3}}},
        {"diagonal", {{0, 0}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}}},
        {"corner drawn once",
         {{1, 1}, {4, 1}, {4, 4}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}},
    };
    for (const LineCase& c : cases) {
        MakeDevice(8, 8, TargetKind::Xrgb8888);
        // Additive blending makes a pixel drawn by two segments read 0x020202, so doubled corners
        // are caught too.
        SetBlend(D3DBLEND_ONE, D3DBLEND_ONE);
        std::vector<TestVertex> strip;
        for (const auto& p : c.points)
            strip.push_back({p.first, p.second, 0, 1, 0xFF010101, 0, 0, 0});
        ASSERT_EQ(D3D_OK, Draw(D3DPT_LINESTRIP, strip));
        // The whole 8 by 8 target is compared, so stray pixels beside the line fail as well as
        // missing ones.
        std::vector<DWORD> want(64, 0);
        for (const auto& p : c.lit)
            want[p.second * 8 + p.first] = 0x010101;
        EXPECT_EQ(want, ReadTarget()) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Clipping and hostile input
// ---------------------------------------------------------------------------
TEST_F(RasterTest, NothingIsWrittenOutsideTheViewportWhateverTheVertices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = 1.0e30f;
    // The first shape is finite but overlaps the viewport on all sides; the rest use NaN, infinity
    // or 1e30 in positions and texture coordinates. Converting such floats to int is undefined in
    // C++, so the drawing code has to bound or reject them first. Some counts do not divide evenly
    // either: four vertices as a triangle list leave one over, yet D3D_OK is still expected.
    const std::vector<std::vector<TestVertex>> shapes = {
        Quad(-100, -100, 100, 100, 0xFFFFFFFF, -50, -50, 50, 50),
        Quad(-big, -big, big, big, 0xFFFFFFFF, -big, -big, big, big),
        Quad(nan, 0, 10, 10, 0xFFFFFFFF),
        Quad(0, 0, inf, 10, 0xFFFFFFFF, 0, 0, inf, 1),
        {{-big, 3, 0, 1, 0xFFFFFFFF, 0, 0, 0},
         {big, 4, 0, 1, 0x00FFFFFF, 0, nan, 0},
         {3, big, 0, 1, 0xFFFF00FF, 0, 0, 0}},
        {{4, -inf, 0, 1, 0xFFFFFFFF, 0, 0, 0},
         {-inf, 4, 0, 1, 0xFFFFFFFF, 0, 0, 0},
         {inf, inf, 0, 1, 0xFFFFFFFF, 0, 0, 0},
         {5, 5, 0, 1, 0xFFFFFFFF, 0, 0, 0}},
    };
    const D3DPRIMITIVETYPE types[] = {D3DPT_POINTLIST,    D3DPT_LINELIST,      D3DPT_LINESTRIP,
                                      D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN};
    MakeDevice(20, 20, TargetKind::Rgb565);
    IDirectDrawSurface7* texture = MakeTexture(4, 4, D3DPROFILE_A8R8G8B8);
    FillTexture(texture, std::vector<DWORD>(16, 0xFFFFFFFF));
    // Covers pixels 5 to 14 both ways and leaves a border of five pixels to watch. It is set after
    // MakeDevice because a new device starts with the whole target as its viewport.
    D3DVIEWPORT7 viewport = {5, 5, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, mDevice->SetViewport(&viewport));
    // All combinations of filter, addressing, shape and primitive type go to the same target with
    // no clear in between. One check of the border at the end therefore covers them all.
    for (bool linear : {false, true}) {
        for (DWORD address : {DWORD(D3DTADDRESS_WRAP), DWORD(D3DTADDRESS_CLAMP)}) {
            UseTexture(texture, linear, address);
            for (const auto& shape : shapes)
                for (D3DPRIMITIVETYPE type : types)
                    EXPECT_EQ(D3D_OK, Draw(type, shape));
        }
    }
    const std::vector<DWORD> pixels = ReadTarget();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (x < 5 || x >= 15 || y < 5 || y >= 15) {
                ASSERT_EQ(0u, pixels[y * 20 + x]) << "outside the viewport at " << x << "," << y;
            }
        }
    }
    // Without this check the test would also pass if clipping threw away all the drawing.
    EXPECT_EQ(0xFFFFFFu, pixels[10 * 20 + 10]) << "the big quad fills the viewport";
}

TEST_F(RasterTest, ClearFillsOnlyTheViewportAndTheGivenRectangles)
{
    MakeDevice(8, 8, TargetKind::Xrgb8888);
    D3DVIEWPORT7 viewport = {2, 2, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, mDevice->SetViewport(&viewport));
    // Right and bottom are exclusive, so this is columns 0 to 2 over the full height. The viewport
    // spans 2 to 5 both ways, which leaves column 2, rows 2 to 5, as the only part to fill.
    D3DRECT rect = {0, 0, 3, 8};
    ASSERT_EQ(D3D_OK, mDevice->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0));
    const std::vector<DWORD> pixels = ReadTarget();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ((x == 2 && y >= 2 && y < 6) ? 0x123456u : 0u, pixels[y * 8 + x])
                << x << "," << y;
    // The target has no depth buffer attached, so asking to clear one is an error and not a
    // request that is silently ignored.
    EXPECT_EQ(D3DERR_ZBUFFER_NOTPRESENT, mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
}

// ---------------------------------------------------------------------------
// The hardware self-test's scenes
// ---------------------------------------------------------------------------
struct SceneCase {
    const char* name;
    DWORD src, dest;
    // Multiplies the texture's alpha by the vertex alpha, for the scene that takes its
    // transparency from secondColor.
    bool modulate;
    DWORD first, second;  // texture fills
    DWORD secondColor;    // vertex colour of the second draw
    DWORD expected;
};

// A scene draws the same quad twice, refilling the one texture in between. The first draw lays
// down a ground over black and the second is blended onto it.
TEST_F(RasterTest, SelfTestScenesGiveUniformExpectedColours)
{
    // Half-transparent red over blue gives about 0x7F in both channels, whether the alpha of 0x80
    // comes from the texel or, in "alpha modulated", from the vertex. In "alpha add", 0x80 * 0x80
    // / 255 is 0x40, and with the ground of 0x40 that makes 0x80.
    const SceneCase scenes[] = {
        {"alpha blend", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, 0xFF0000FF, 0x80FF0000,
         0xFFFFFFFF, 0x7F007F},
        {"additive", D3DBLEND_ONE, D3DBLEND_ONE, false, 0xFF404040, 0xFF404040, 0xFFFFFFFF,
         0x808080},
        {"alpha add", D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, 0xFF404040, 0x80808080, 0xFFFFFFFF,
         0x808080},
        {"alpha modulated", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 0xFF0000FF, 0xFFFF0000,
         0x80FFFFFF, 0x7F007F},
    };
    for (TargetKind target : {TargetKind::Rgb565, TargetKind::Xrgb8888}) {
        for (DWORD format : {DWORD(D3DPROFILE_A8R8G8B8), DWORD(D3DPROFILE_A4R4G4B4)}) {
            for (const SceneCase& s : scenes) {
                // The new device also resets the alpha operation, so the D3DTOP_MODULATE of one
                // scene does not reach the next.
                MakeDevice(100, 100, target);
                FillTarget(0);
                IDirectDrawSurface7* texture = MakeTexture(64, 64, format);
                SetBlend(s.src, s.dest);
                if (s.modulate)
                    mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                UseTexture(texture, false, D3DTADDRESS_CLAMP);
                FillTexture(texture, std::vector<DWORD>(64 * 64, s.first));
                ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF)));
                // The texture stays bound while its texels change. The first draw must already
                // have used the old fill, and this one must pick up the new fill without another
                // SetTexture.
                FillTexture(texture, std::vector<DWORD>(64 * 64, s.second));
                ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 63.5f, 63.5f, s.secondColor)));
                const std::vector<DWORD> pixels = ReadTarget();
                for (int y = 0; y < 10; ++y) {
                    for (int x = 0; x < 10; ++x) {
                        const DWORD p = pixels[y * 100 + x];
                        // Sum of the squared differences of the three channels. The limit of 768
                        // equals 3 * 16 * 16, so all three may be 16 off at once. That leaves room
                        // for the coarser 4444 texels and the 565 target.
                        int distance = 0;
                        for (int shift = 0; shift < 24; shift += 8) {
                            const int d =
                                int((p >> shift) & 0xFF) - int((s.expected >> shift) & 0xFF);
                            distance += d * d;
                        }
                        ASSERT_LE(distance, 768) << s.name << " on " << TargetName(target);
                        // The colour may be slightly off but must be the same everywhere, so this
                        // comparison is exact.
                        ASSERT_EQ(pixels[0], p) << s.name << " not uniform";
                    }
                }
            }
        }
    }
}

TEST_F(RasterTest, SelfTestClipSceneKeepsStripesAligned)
{
    MakeDevice(100, 100, TargetKind::Xrgb8888);
    FillTarget(0x808080);
    IDirectDrawSurface7* texture = MakeTexture(64, 64, D3DPROFILE_A8R8G8B8);
    std::vector<DWORD> stripes(64 * 64);
    // Rows are 64 texels long, an even number, so the parity of i is the parity of the column and
    // the stripes run vertically.
    for (int i = 0; i < 64 * 64; ++i)
        stripes[i] = (i % 2) ? 0xFFFFFFFF : 0xFF000000;
    FillTexture(texture, stripes);
    // The stripes are opaque, so they replace the grey background completely. A grey pixel
    // afterwards means one that was not drawn.
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    UseTexture(texture, false, D3DTADDRESS_CLAMP);
    // The first two rows and columns of the quad fall outside the target, so pixel x must show
    // texel x + 2. The shift is even, so odd pixels stay white; an error of one texel would swap
    // black and white.
    ASSERT_EQ(D3D_OK, DrawStrip(Quad(-2.5f, -2.5f, 61.5f, 61.5f, 0xFFFFFFFF)));
    const std::vector<DWORD> pixels = ReadTarget();
    // Texel 63 lands on pixel 61, the last one the quad covers.
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 62; ++x)
            ASSERT_EQ((x % 2) ? 0xFFFFFFu : 0u, pixels[y * 100 + x]) << x << "," << y;
}

}  // namespace

namespace {

// Changes the palette and then the texels between draws without binding anything again. Data the
// device keeps from an earlier draw must not be used once its source has changed.
TEST_F(RasterTest, RefilledPaletteAndTexelsShowAtTheNextDraw)
{
    MakeDevice(4, 4, TargetKind::Xrgb8888);
    IDirectDrawSurface7* texture = MakeTexture(4, 4, D3DPROFILE_PALETTE8);
    FillTexture(texture, std::vector<DWORD>(16, 1));
    IDirectDrawPalette* palette = MakePalette({0xFF000000, 0xFF00FF00});
    ASSERT_EQ(DD_OK, texture->SetPalette(palette));
    UseTexture(texture, false, D3DTADDRESS_CLAMP);
    ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)));
    EXPECT_EQ(0x00FF00u, Pixel(1, 1));
    // The fields are red, green, blue and flags, and the flags hold the alpha, here opaque.
    PALETTEENTRY blue = {0, 0, 0xFF, 0xFF};
    // Replaces one entry, starting at index 1, the index that the whole texture uses.
    ASSERT_EQ(DD_OK, palette->SetEntries(0, 1, 1, &blue));
    ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)));
    EXPECT_EQ(0x0000FFu, Pixel(1, 1));
    // Now the texels move to entry 0, which is still black, while the palette stays as it is.
    FillTexture(texture, std::vector<DWORD>(16, 0));
    ASSERT_EQ(D3D_OK, DrawStrip(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF)));
    EXPECT_EQ(0x000000u, Pixel(1, 1));
}

// Bilinear spans take shortcuts away from the texture's edges; they must
// agree with the general sampling.
TEST_F(RasterTest, BilinearShortcutsMatchTheGeneralSampling)
{
    MakeDevice(16, 16, TargetKind::Xrgb8888);
    IDirectDrawSurface7* texture = MakeTexture(16, 16, D3DPROFILE_A8R8G8B8);
    std::vector<DWORD> texels(256);
    // Steps of 37 and 91 make red and green jump between neighbouring texels, so a wrong weight or
    // a wrong neighbour changes the result clearly. Blue is the index itself, which fits in a byte
    // because there are 256 texels.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] =
            0xFF000000u | DWORD((i * 37) % 256) << 16 | DWORD((i * 91) % 256) << 8 | DWORD(i);
    FillTexture(texture, texels);
    UseTexture(texture, true, D3DTADDRESS_CLAMP);
    // The middle of the texture, shifted by a fraction of a pixel: one texel
    // per pixel with a constant fraction, drawn as a rectangle and as a
    // list of triangles.
    const std::vector<TestVertex> quad =
        Quad(2.2f, 3.4f, 10.2f, 11.4f, 0xFFFFFFFF, 0.25f, 0.25f, 0.75f, 0.75f);
    // Clamps like D3DTADDRESS_CLAMP. The positions used below run from about 4.1 to 11.3, so the
    // clamp does not come into play for this quad.
    auto texel = [&](int x, int y) {
        return texels[std::min(15, std::max(0, y)) * 16 + std::min(15, std::max(0, x))];
    };
    // Bilinear sampling written out: texel positions relative to centres.
    auto reference = [&](int px, int py) {
        // The quad's left edge, 2.2, shows u = 0.25, which is texel 4 of 16; taking off 0.5
        // measures from texel centres. Pixel 3 gives 4.3, so it mixes texels 4 and 5 with weights
        // 0.7 and 0.3.
        const double tu = px - 2.2 - 0.5 + 4, tv = py - 3.4 - 0.5 + 4;
        const int x0 = int(std::floor(tu)), y0 = int(std::floor(tv));
        const double fu = tu - x0, fv = tv - y0;
        DWORD out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            auto c = [&](int x, int y) { return double((texel(x, y) >> shift) & 0xFF); };
            const double value = (c(x0, y0) * (1 - fu) + c(x0 + 1, y0) * fu) * (1 - fv) +
                                 (c(x0, y0 + 1) * (1 - fu) + c(x0 + 1, y0 + 1) * fu) * fv;
            // The conversion drops the fraction. The allowed difference of 2 covers this and the
            // rounding of the device's own weights.
            out |= DWORD(value) << shift;
        }
        return out;
    };
    // The strip and the list are held to the same reference, so the rectangle and triangle paths
    // must also agree closely with each other.
    for (D3DPRIMITIVETYPE type : {D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLELIST}) {
        // Clears the strip's pixels, so that the list cannot pass on what the strip left behind.
        FillTarget(0);
        ASSERT_EQ(D3D_OK, Draw(type, type == D3DPT_TRIANGLELIST ? AsList(quad) : quad));
        const std::vector<DWORD> pixels = ReadTarget();
        // Rows 4 to 11 and columns 3 to 10 are the pixels whose centres lie inside the quad from
        // (2.2, 3.4) to (10.2, 11.4).
        for (int y = 4; y < 12; ++y) {
            for (int x = 3; x < 11; ++x)
                ASSERT_LE(ChannelDifference(pixels[y * 16 + x], reference(x, y), kColourChannels),
                          2)
                    << x << "," << y;
        }
    }
}

}  // namespace
