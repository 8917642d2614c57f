// The display-surface drawing loops compiled for the common pixel layouts
// must leave exactly the pixels the run-time layout loops leave: every blit
// kind, widths 0-64, every column offset, on a noisy destination whose
// untouched pixels around the sprite serve as guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "framework/media/MemoryImage.h"
#include "framework/media/SurfacePixelFormat.h"

using namespace Vell;

namespace {

const int kTargetWidth = 96;
const int kTargetHeight = 24;

// Shaped: a keyed ellipse, long opaque runs between transparent ends.
// Every width to 19, then every 7th, and the whole 64-pixel source.
const int kWidths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                       14, 15, 16, 17, 18, 19, 20, 27, 34, 41, 48, 55, 62, 64};

enum SourceKind { Keyed, Soft, Solid, Glow, Shaped };

std::vector<DWORD> SourcePixels(int width, int height, SourceKind kind, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<DWORD> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        DWORD& p = pixels[i];
        const double dx = (double(i % size_t(width)) + 0.5) / width - 0.5;
        const double dy = (double(i / size_t(width)) + 0.5) / height - 0.5;
        DWORD alpha = 255;
        if (kind == Shaped)
            alpha = dx * dx + dy * dy <= 0.25 ? 255 : 0;
        else if (kind == Keyed)
            alpha = random() % 3 == 0 ? 0 : 255;
        else if (kind == Soft)
            alpha = random() % 3 == 0 ? 0 : (random() % 2 ? 255 : random() & 0xFF);
        else if (kind == Glow)
            alpha = 1 + random() % 254;
        p = alpha << 24 | (random() & 0xFFFFFF);
    }
    return pixels;
}

class SurfaceLayoutKernelTest : public DisplayFixture {
protected:
    void TearDown() override
    {
        gSurfaceDrawRuntimeLayoutOnly = false;
        DDrawTestUse555ForSixteenBits(false);
        DisplayFixture::TearDown();
    }

    std::unique_ptr<DDImage> MakeTarget()
    {
        std::unique_ptr<DDImage> image(new DDImage(mDisplay));
        std::mt19937 random(11);
        std::vector<DWORD> noise(size_t(kTargetWidth) * kTargetHeight);
        for (DWORD& p : noise)
            p = 0xFF000000 | (random() & 0xFFFFFF);
        image->SetBits(noise.data(), kTargetWidth, kTargetHeight);
        EXPECT_TRUE(image->GenerateSurface());
        return image;
    }

    std::vector<DWORD> Draw(const std::function<void(DDImage&)>& draw, bool runtimeLayout)
    {
        gSurfaceDrawRuntimeLayoutOnly = runtimeLayout;
        std::unique_ptr<DDImage> target = MakeTarget();
        draw(*target);
        gSurfaceDrawRuntimeLayoutOnly = false;
        std::vector<DWORD> pixels;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        if (FAILED(target->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
            return pixels;
        for (int y = 0; y < kTargetHeight; ++y) {
            const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
            for (int x = 0; x < kTargetWidth; ++x)
                pixels.push_back(desc.ddpfPixelFormat.dwRGBBitCount == 16
                                     ? DWORD(reinterpret_cast<const WORD*>(row)[x])
                                     : reinterpret_cast<const DWORD*>(row)[x]);
        }
        target->mSurface->Unlock(nullptr);
        return pixels;
    }

    // Counts the pixels that differ between the two layouts' results.
    void ExpectSameBothWays(const std::function<void(DDImage&)>& draw, const std::string& what)
    {
        const std::vector<DWORD> reference = Draw(draw, true);
        const std::vector<DWORD> fast = Draw(draw, false);
        ASSERT_EQ(reference.size(), fast.size());
        for (size_t i = 0; i < reference.size(); ++i)
            if (reference[i] != fast[i]) {
                ADD_FAILURE() << what << ": pixel (" << i % kTargetWidth << ", " << i / kTargetWidth
                              << ") " << std::hex << fast[i] << " instead of " << reference[i];
                return;
            }
    }
};

struct Layout {
    int bits;
    bool use555;
    const char* name;
};

TEST_F(SurfaceLayoutKernelTest, EveryBlitMatchesTheRunTimeLayoutPixelForPixel)
{
    const Layout layouts[] = {{16, false, "565"}, {16, true, "555"}, {32, false, "8888"}};
    const Color tints[] = {Color::White, Color(255, 200, 120), Color(90, 255, 30, 140)};
    for (const Layout& layout : layouts) {
        DDrawTestUse555ForSixteenBits(layout.use555);
        mApp.reset(new VellAppBase());
        mApp->mWidth = 200;
        mApp->mHeight = 150;
        mDisplay = new DDInterface(mApp.get());
        mApp->mDDInterface = mDisplay;
        ASSERT_EQ(DDInterface::RESULT_OK, OpenWindowed(layout.bits)) << layout.name;
        for (SourceKind kind : {Keyed, Soft, Solid, Glow, Shaped}) {
            MemoryImage source(mApp.get());
            std::vector<DWORD> pixels = SourcePixels(64, 12, kind, 5 + unsigned(kind));
            source.SetBits(pixels.data(), 64, 12);
            for (int width : kWidths) {
                for (int offset = 0; offset < 4; ++offset) {
                    const Rect part(64 - width, 1, width, 10);
                    const int x = 8 + offset;
                    const std::string what = std::string(layout.name) + " kind " +
                                             std::to_string(kind) + " width " +
                                             std::to_string(width) + " at " + std::to_string(x);
                    for (const Color& tint : tints) {
                        for (int mode = 0; mode < 2; ++mode)
                            ExpectSameBothWays(
                                [&](DDImage& target) {
                                    target.DrawImage(&source, x, 6, part, tint, mode);
                                },
                                what + " mode " + std::to_string(mode));
                        ExpectSameBothWays(
                            [&](DDImage& target) {
                                target.DrawImageMirrored(&source, x, 6, part, tint, 0);
                            },
                            what + " mirrored");
                    }
                }
            }
            for (int turn = 0; turn < 24; ++turn) {
                const double angle = turn * 0.27;
                for (const Color& tint : tints)
                    for (int mode = 0; mode < 2; ++mode)
                        ExpectSameBothWays(
                            [&](DDImage& target) {
                                target.DrawImageRotated(
                                    &source, 20.0f + turn * 0.37f, 4.0f + turn * 0.11f,
                                    Rect(3, 0, 40, 12), Rect(0, 0, kTargetWidth, kTargetHeight),
                                    tint, mode, angle, 20.0f, 6.0f);
                            },
                            std::string(layout.name) + " rotated by " + std::to_string(angle) +
                                " mode " + std::to_string(mode));
            }
        }
        for (const Color& fill : {Color(10, 200, 90), Color(200, 30, 255, 77)})
            for (int mode = 0; mode < 2; ++mode)
                ExpectSameBothWays(
                    [&](DDImage& target) { target.FillRect(Rect(3, 2, 61, 9), fill, mode); },
                    std::string(layout.name) + " fill mode " + std::to_string(mode));
    }
}

}  // namespace
