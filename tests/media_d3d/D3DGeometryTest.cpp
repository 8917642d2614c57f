// What the renderer sends to the device: vertex positions with the
// half-pixel rule, tiles of large images, batches, clipping, blend and
// filter states, and the texture layout and format choice behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RecordingDevice.h"
#include "framework/core/VellAppBase.h"
#include "framework/media/Color.h"
#include "framework/media/D3DInterface.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/Point.h"
#include "framework/media/Rect.h"
#include "framework/media/TextureGrid.h"
#include "framework/media/Transform2D.h"
#include "framework/media/TriVertex.h"
#include "platform/kernel32/Kernel32.h"

using Vell::Color;
using Vell::MemoryImage;
using Vell::Rect;
using Vell::TextureGrid;

namespace {

const DWORD kAllFormats =
    Vell::TEXFMT_A8R8G8B8 | Vell::TEXFMT_A4R4G4B4 | Vell::TEXFMT_R5G6B5 | Vell::TEXFMT_PALETTE8;

// These are globals that outlive a test. A test may call this again for its own limits, because
// SetUp puts the wide ones back before the next test. Both directions get the same bounds.
void SetTextureLimits(int minimum, int maximum, int aspect, DWORD formats)
{
    Vell::gMinTextureWidth = Vell::gMinTextureHeight = minimum;
    Vell::gMaxTextureWidth = Vell::gMaxTextureHeight = maximum;
    Vell::gMaxTextureAspect = aspect;
    Vell::gSupportedTextureFormats = formats;
}

// Wires a renderer by hand to a device that records primitives instead of drawing them, so tests
// can check exact vertices and states without opening a display. DirectDraw itself is still
// created, since the renderer is given it for its surfaces.
class D3DGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadLibraryA("ddraw.dll");
        mApp.reset(new Vell::VellAppBase());
        ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<LPVOID*>(&mDD7),
                                            IID_IDirectDraw7, nullptr));
        mRenderer.reset(new Vell::D3DInterface());
        mRenderer->mD3DDevice = &mDevice;
        mRenderer->mDD7 = mDD7;
        mRenderer->mApp = mApp.get();
        SetTextureLimits(1, 1024, 65536, kAllFormats);
        // Filtering is off by default here, so a linear filter seen in a test comes from the kind
        // of draw and not from this setting.
        Vell::gLinearFiltering = false;
    }

    void TearDown() override
    {
        // Users go before what they use: the renderer lets go of its resources, then the images
        // go, then DirectDraw, and last the application whose pointer the renderer and the images
        // were given.
        mRenderer->ReleaseAll();
        mRenderer.reset();
        mImages.clear();
        mDD7->Release();
        mApp.reset();
    }

    // Makes a picture of one colour, opaque white unless told otherwise. mImages owns it, so the
    // pointer is good until TearDown.
    MemoryImage* Image(int width, int height, DWORD color = 0xFFFFFFFF)
    {
        std::vector<DWORD> pixels(size_t(width) * height, color);
        mImages.emplace_back(new MemoryImage(mApp.get()));
        mImages.back()->SetBits(pixels.data(), width, height);
        return mImages.back().get();
    }

    std::unique_ptr<Vell::VellAppBase> mApp;
    IDirectDraw7* mDD7 = nullptr;
    RecordingDevice mDevice;
    std::unique_ptr<Vell::D3DInterface> mRenderer;
    std::vector<std::unique_ptr<MemoryImage>> mImages;
};

TEST(TileSizeTable, KeepsWasteBelowSixtyFourTexelsWhereAFinerCutAllows)
{
    // Pairs of an image side and the tile side expected for it. A side of 200 takes 256 and wastes
    // 56 texels. For 400, a tile of 256 would leave 144 over, while 128 leaves only 16 after three
    // tiles. For 300, 256 is enough, as it leaves 44.
    const int cases[][2] = {{0, 1},       {1, 1},   {100, 128}, {300, 256}, {400, 128},
                            {1000, 1024}, {64, 64}, {129, 128}, {200, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], TextureGrid::TileSizeFor(c[0])) << c[0];
}

TEST_F(D3DGeometryTest, LayoutFollowsTheLimitsAndTheImagesTextureFlags)
{
    struct LayoutCase {
        int maximum;  // maximum texture side; 64 stands for a device without limits
        int flags;
        int tileWidth, tileHeight, columns, rows, lastWidth, lastHeight;
    };
    // The picture is 300 x 100. With wide limits it gets a 256 tile and a 64 tile for the
    // remaining 44 columns, under a height of 128. The power-of-two flag asks for one 512 x 128
    // texture instead. Tiles of 64 need five columns, as four cover only 256, and two rows.
    const LayoutCase cases[] = {
        {1024, 0, 256, 128, 2, 1, 64, 128},
        {1024, Vell::TEXFLAG_EXACT_POW2, 512, 128, 1, 1, 512, 128},
        {1024, Vell::TEXFLAG_64X64_TILES, 64, 64, 5, 2, 64, 64},
        {64, 0, 64, 64, 5, 2, 64, 64},
    };
    for (const LayoutCase& c : cases) {
        if (c.maximum == 64) {
            // Minimum and maximum are both 64 and the aspect is 1, which leaves 64 x 64 as the
            // only possible tile, whatever the flags say.
            SetTextureLimits(64, 64, 1, kAllFormats);
        } else {
            SetTextureLimits(1, c.maximum, 65536, kAllFormats);
        }
        MemoryImage* image = Image(300, 100);
        image->mTextureFlags = c.flags;
        TextureGrid grid;
        grid.Layout(image);
        EXPECT_EQ(c.tileWidth, grid.mTileWidth) << c.flags << " " << c.maximum;
        EXPECT_EQ(c.tileHeight, grid.mTileHeight) << c.flags << " " << c.maximum;
        EXPECT_EQ(c.columns, grid.mColumns);
        EXPECT_EQ(c.rows, grid.mRows);
        // Index columns - 1 is the last tile of the first row, the one that may be narrower than
        // the rest.
        EXPECT_EQ(c.lastWidth, grid.mTiles[size_t(c.columns) - 1].mWidth);
        EXPECT_EQ(c.lastHeight, grid.mTiles[size_t(c.columns) - 1].mHeight);
        // The extent is the image width counted in tiles, so it may exceed 1: 300 / 256 is about
        // 1.17.
        EXPECT_FLOAT_EQ(300.0f / float(c.tileWidth), grid.mUExtent);
    }
}

TEST_F(D3DGeometryTest, TextureFormatFollowsTransparencyFlagsAndWhatTheDeviceOffers)
{
    struct FormatCase {
        DWORD offered;
        DWORD pixel;
        int flags;
        bool palettised;
        int format;
    };
    const DWORD opaque = 0xFF336699, translucent = 0x80336699;
    // Opaque pictures go to 16 bits unless a flag forbids it; translucent ones need alpha, so they
    // get 32 bits, or 4444 when that is preferred or is all the device offers. A palettised
    // picture takes the palette format only if it is offered, and otherwise is treated like a
    // translucent one.
    const FormatCase cases[] = {
        {kAllFormats, opaque, 0, false, Vell::TEXFMT_R5G6B5},
        {kAllFormats, opaque, Vell::TEXFLAG_NO_565, false, Vell::TEXFMT_A8R8G8B8},
        {kAllFormats, translucent, 0, false, Vell::TEXFMT_A8R8G8B8},
        {kAllFormats, translucent, Vell::TEXFLAG_PREFER_4444, false, Vell::TEXFMT_A4R4G4B4},
        {Vell::TEXFMT_A4R4G4B4, translucent, 0, false, Vell::TEXFMT_A4R4G4B4},
        {kAllFormats, translucent, 0, true, Vell::TEXFMT_PALETTE8},
        {kAllFormats & ~DWORD(Vell::TEXFMT_PALETTE8), translucent, 0, true, Vell::TEXFMT_A8R8G8B8},
    };
    for (const FormatCase& c : cases) {
        SetTextureLimits(1, 1024, 65536, c.offered);
        // A new image for each case, so no texture from an earlier format is reused.
        MemoryImage* image = Image(20, 10, c.pixel);
        image->mTextureFlags = c.flags;
        if (c.palettised) {
            // This must come before PrepareTexture, which settles the format from the image as it
            // is then.
            ASSERT_TRUE(image->Palletize());
        }
        ASSERT_TRUE(mRenderer->PrepareTexture(image));
        EXPECT_EQ(c.format, image->mTextureGrid->mTextureFormat)
            << std::hex << c.offered << " " << c.pixel << " " << c.flags;
    }
}

TEST_F(D3DGeometryTest, UnscaledImagePutsTexelCentresOnPixelCentres)
{
    mRenderer->DrawImage(Image(16, 16), 10.0f, 20.0f, Rect(0, 0, 16, 16), Color::White, 0, false);
    ASSERT_EQ(1u, mDevice.mPrimitives.size());
    const RecordedPrimitive& quad = mDevice.mPrimitives[0];
    EXPECT_EQ(D3DPT_TRIANGLESTRIP, quad.type);
    ASSERT_EQ(4u, quad.vertices.size());
    // Direct3D 7 puts pixel centres on whole coordinates but texel centres on halves, so the quad
    // moves back by half a pixel: 10 - 0.5 = 9.5 on the left and 10 + 16 - 0.5 = 25.5 on the
    // right. Without the shift, a filtered copy would blur. Vertex 0 is the top left corner and
    // vertex 3 the bottom right.
    EXPECT_FLOAT_EQ(9.5f, quad.vertices[0].x);
    EXPECT_FLOAT_EQ(19.5f, quad.vertices[0].y);
    EXPECT_FLOAT_EQ(25.5f, quad.vertices[3].x);
    EXPECT_FLOAT_EQ(35.5f, quad.vertices[3].y);
    EXPECT_FLOAT_EQ(1.0f, quad.vertices[3].u);
    EXPECT_EQ(0xFFFFFFFFu, quad.vertices[0].diffuse);
    EXPECT_NE(nullptr, quad.texture);
}

TEST_F(D3DGeometryTest, WideImageIsDrawnOneTileAtATime)
{
    mRenderer->DrawImage(Image(300, 100), 0.0f, 0.0f, Rect(0, 0, 300, 100), Color::White, 0, false);
    ASSERT_EQ(2u, mDevice.mPrimitives.size());
    const RecordedPrimitive& right = mDevice.mPrimitives[1];
    // The second tile starts at column 256, less the half pixel. It holds 44 picture columns in a
    // 64-texel texture, so u stops at 44 / 64 and the unused texels stay out of sight.
    EXPECT_FLOAT_EQ(255.5f, right.vertices[0].x);
    EXPECT_FLOAT_EQ(0.0f, right.vertices[0].u);
    EXPECT_FLOAT_EQ(44.0f / 64.0f, right.vertices[3].u);
    EXPECT_NE(mDevice.mPrimitives[0].texture, right.texture);
}

TEST_F(D3DGeometryTest, CentredIdentityTransformPutsTheSourceCentreOnTheOffset)
{
    Vell::Transform2D identity;
    mRenderer->DrawImageTransformed(Image(20, 10), nullptr, Color::White, 0, Rect(0, 0, 20, 10),
                                    identity, false, 100.0f, 100.0f, true);
    ASSERT_EQ(1u, mDevice.mPrimitives.size());
    const auto& v = mDevice.mPrimitives[0].vertices;
    // Half the source size is taken off the offset: 100 - 20 / 2 = 90 across and 100 - 10 / 2 = 95
    // down. The transformed draw adds no half-pixel shift here, unlike DrawImage.
    EXPECT_FLOAT_EQ(90.0f, v[0].x);
    EXPECT_FLOAT_EQ(95.0f, v[0].y);
    EXPECT_FLOAT_EQ(110.0f, v[3].x);
    EXPECT_FLOAT_EQ(105.0f, v[3].y);
}

TEST_F(D3DGeometryTest, RotatedQuadCrossingTheClipIsDrawnAsOneClippedFan)
{
    const Rect clip(0, 0, 40, 40);
    // The turning point lies at about (36, 36), close to the right and bottom edges of the clip,
    // so the turned square sticks out past both.
    mRenderer->DrawImageRotated(Image(32, 32), 20.0f, 20.0f, &clip, Color::White, 0, 0.6, 16.0f,
                                16.0f, Rect(0, 0, 32, 32));
    ASSERT_EQ(1u, mDevice.mPrimitives.size());
    const RecordedPrimitive& fan = mDevice.mPrimitives[0];
    EXPECT_EQ(D3DPT_TRIANGLEFAN, fan.type);
    // More than four corners proves that the quad was cut. Each of the four clip edges can add at
    // most one corner to a convex shape, which gives the limit of eight.
    EXPECT_GT(fan.vertices.size(), 4u);
    EXPECT_LE(fan.vertices.size(), 8u);
    for (const Vell::TexturedVertex& v : fan.vertices) {
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 40.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 40.0f);
    }
    // A turned picture is filtered even though SetUp switched linear filtering off.
    EXPECT_EQ(DWORD(D3DTFG_LINEAR), fan.magFilter);
}

TEST_F(D3DGeometryTest, LinesRectanglesAndPolygonsTakeTheirOwnVertexRules)
{
    mRenderer->DrawLine(0, 0, 10, 0, Color(255, 0, 0), 0);
    mRenderer->FillRect(Rect(2, 3, 4, 5), Color(0, 255, 0, 128), 1);
    const Vell::Point two[] = {{0, 0}, {5, 5}};
    // Two points enclose no area, so this call must send nothing: four calls, three primitives.
    mRenderer->FillPolygon(two, 2, nullptr, Color::White, 0, 0, 0);
    const Vell::Point three[] = {{0, 0}, {8, 0}, {0, 8}};
    mRenderer->FillPolygon(three, 3, nullptr, Color::White, 0, 1, 2);

    ASSERT_EQ(3u, mDevice.mPrimitives.size());
    const RecordedPrimitive& line = mDevice.mPrimitives[0];
    EXPECT_EQ(D3DPT_LINESTRIP, line.type);
    // Direct3D leaves out the last pixel of a line, so a third point half a pixel beyond the end
    // gets the end pixel drawn.
    ASSERT_EQ(3u, line.vertices.size());
    EXPECT_FLOAT_EQ(10.0f, line.vertices[1].x);
    EXPECT_FLOAT_EQ(10.5f, line.vertices[2].x);
    EXPECT_FLOAT_EQ(0.5f, line.vertices[2].y);
    EXPECT_EQ(0xFFFF0000u, line.vertices[0].diffuse);
    EXPECT_EQ(nullptr, line.texture);
    EXPECT_EQ(DWORD(D3DBLEND_INVSRCALPHA), line.destBlend);

    const RecordedPrimitive& rect = mDevice.mPrimitives[1];
    // Rectangles follow the half-pixel rule of images: 2 - 0.5 = 1.5 on the left, and 3 + 5 - 0.5
    // = 7.5 for the bottom in vertex 1. Draw mode 1 adds to the screen, hence the destination
    // factor of one.
    EXPECT_FLOAT_EQ(1.5f, rect.vertices[0].x);
    EXPECT_FLOAT_EQ(7.5f, rect.vertices[1].y);
    EXPECT_EQ(0x8000FF00u, rect.vertices[0].diffuse);
    EXPECT_EQ(DWORD(D3DBLEND_ONE), rect.destBlend);

    const RecordedPrimitive& polygon = mDevice.mPrimitives[2];
    EXPECT_EQ(D3DPT_TRIANGLEFAN, polygon.type);
    // Polygon points are only moved by the offset (1, 2), with no half pixel: 8 + 1 = 9 and 8 + 2
    // = 10.
    EXPECT_FLOAT_EQ(9.0f, polygon.vertices[1].x);
    EXPECT_FLOAT_EQ(10.0f, polygon.vertices[2].y);
}

TEST_F(D3DGeometryTest, TrianglesOnOneTextureGoInBatchesOfAHundred)
{
    std::vector<Vell::TriVertex> corners;
    for (int i = 0; i < 250; ++i) {
        // A corner colour of zero means the colour of the whole call. Only the very first corner
        // has its own, so the first two vertices show both cases.
        corners.emplace_back(0.0f, 0.0f, 0.0f, 0.0f, i == 0 ? 0x80102030u : 0u);
        corners.emplace_back(10.0f, 0.0f, 1.0f, 0.0f);
        corners.emplace_back(0.0f, 10.0f, 0.0f, 1.0f);
    }
    // The vector stores its corners in one run, so it can be viewed as rows of three. It must not
    // grow after this point.
    auto triangles = reinterpret_cast<const Vell::TriVertex(*)[3]>(corners.data());
    mRenderer->DrawTexturedTriangles(triangles, 250, Color(1, 2, 3, 4), 0, Image(32, 32), 5.0f,
                                     6.0f, false);
    ASSERT_EQ(3u, mDevice.mPrimitives.size());
    // 250 triangles split into 100, 100 and 50, at three vertices each. The offset (5, 6) is added
    // to the corners, so the second one lands on 10 + 5 = 15.
    EXPECT_EQ(300u, mDevice.mPrimitives[0].vertices.size());
    EXPECT_EQ(300u, mDevice.mPrimitives[1].vertices.size());
    EXPECT_EQ(150u, mDevice.mPrimitives[2].vertices.size());
    const auto& first = mDevice.mPrimitives[0].vertices;
    EXPECT_EQ(0x80102030u, first[0].diffuse);
    EXPECT_EQ(0x04010203u, first[1].diffuse);
    EXPECT_FLOAT_EQ(15.0f, first[1].x);
    EXPECT_FLOAT_EQ(6.0f, first[1].y);
}

TEST_F(D3DGeometryTest, TrianglesOverSeveralTilesAreCutAlongTheTileEdges)
{
    SetTextureLimits(1, 64, 65536, kAllFormats);
    // One triangle over the whole of a 128 x 64 picture: two 64 x 64 tiles.
    Vell::TriVertex triangle[1][3] = {{{0, 0, 0, 0}, {128, 0, 1, 0}, {0, 64, 0, 1}}};
    mRenderer->DrawTexturedTriangles(triangle, 1, Color::White, 0, Image(128, 64), 0, 0, false);
    // The long side crosses x = 64 at y = 32. The left tile therefore gets a four-sided piece and
    // the right one a triangle, each sent as a fan with u and v measured within its own texture.
    ASSERT_EQ(2u, mDevice.mPrimitives.size());
    for (const RecordedPrimitive& piece : mDevice.mPrimitives) {
        EXPECT_EQ(D3DPT_TRIANGLEFAN, piece.type);
        for (const Vell::TexturedVertex& v : piece.vertices) {
            EXPECT_GE(v.u, 0.0f);
            EXPECT_LE(v.u, 1.0f);
        }
    }
    EXPECT_NE(mDevice.mPrimitives[0].texture, mDevice.mPrimitives[1].texture);
}

TEST_F(D3DGeometryTest, FastStretchSamplesPointsAndSmoothStretchFilters)
{
    MemoryImage* image = Image(8, 8);
    const Rect dest(0, 0, 16, 16), source(0, 0, 8, 8);
    // The last two arguments ask for the fast stretch and for mirroring: this call is fast and
    // unmirrored, the next smooth and mirrored.
    mRenderer->DrawImageStretched(image, dest, source, nullptr, Color::White, 0, true, false);
    mRenderer->DrawImageStretched(image, dest, source, nullptr, Color::White, 0, false, true);
    ASSERT_EQ(2u, mDevice.mPrimitives.size());
    EXPECT_EQ(DWORD(D3DTFG_POINT), mDevice.mPrimitives[0].magFilter);
    EXPECT_EQ(DWORD(D3DTFG_LINEAR), mDevice.mPrimitives[1].magFilter);
    // Mirrored: the left edge of the picture lands on the right.
    EXPECT_FLOAT_EQ(15.5f, mDevice.mPrimitives[1].vertices[0].x);
}

TEST_F(D3DGeometryTest, EmptyOrOutsideSourcesDrawNothing)
{
    MemoryImage* image = Image(16, 16);
    // The sources are, in turn, of zero width, reaching to 24 in a picture of 16, and starting
    // left of the picture. The last two overlap the picture in part, but the draw is refused whole
    // rather than trimmed.
    mRenderer->DrawImage(image, 0, 0, Rect(0, 0, 0, 16), Color::White, 0, false);
    mRenderer->DrawImage(image, 0, 0, Rect(8, 8, 16, 16), Color::White, 0, false);
    mRenderer->DrawImageClipped(image, 0, 0, Rect(-1, 0, 4, 4), Rect(0, 0, 10, 10), Color::White,
                                0);
    EXPECT_TRUE(mDevice.mPrimitives.empty());
}

}  // namespace
