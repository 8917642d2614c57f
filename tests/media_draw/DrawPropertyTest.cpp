// Thousands of random draws with wild coordinates and colours: nothing may
// change outside the clip rect, the sentinel after the pixels must stay,
// and nothing may crash (this suite also runs under the sanitizers).
#include <climits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "framework/media/Graphics.h"
#include "framework/media/Transform2D.h"

using namespace Vell;
using namespace drawtest;

namespace {

// Near coordinates from RandomDraws run from -80 to 140, so shapes land inside, across and fully
// beyond this 64x48 picture.
const int kDestWidth = 64;
const int kDestHeight = 48;
const int kIterations = 6000;

// Seeded source of draw arguments. Most values fall near the picture, so that draws really hit
// pixels, and a minority are extremes. A seed repeats its sequence in the same build, but the
// standard distributions and the evaluation order of call arguments may differ between toolchains.
class RandomDraws {
public:
    explicit RandomDraws(unsigned seed) : mRandom(seed) {}

    // Three in ten values are far away: the limits of int, up to two billion, or up to a hundred
    // thousand either way. The first two kinds make sums such as x + width exceed the int range
    // unless they are widened.
    int Coordinate()
    {
        switch (Below(10)) {
        case 0:
            return Pick({INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1});
        case 1:
            return Between(-2000000000, 2000000000);
        case 2:
            return Between(-100000, 100000);
        default:
            return Between(-80, 140);
        }
    }

    // Two in eight sizes come from the odd groups, huge, zero or negative; the other six lie in
    // 0..90, which can still exceed both sides of the picture.
    int Size()
    {
        switch (Below(8)) {
        case 0:
            return Pick({0, -1, INT_MAX, INT_MIN, 2000000000});
        case 1:
            return Between(-50, 0);
        default:
            return Between(0, 90);
        }
    }

    // One in ten lies outside 0..255. The exact ends 0 and 255 get a case of their own, because
    // fully clear and fully opaque would otherwise come up rarely.
    int Channel()
    {
        switch (Below(10)) {
        case 0:
            return Pick({-1, -255, 256, 1000, INT_MIN, INT_MAX});
        case 1:
            return Pick({0, 255});
        default:
            return Between(0, 255);
        }
    }

    Color AnyColor() { return Color(Channel(), Channel(), Channel(), Channel()); }
    Rect AnyRect() { return Rect(Coordinate(), Coordinate(), Size(), Size()); }

    // Radians. Exact zero has its own case, as the uniform range would almost never hit it; -7..7
    // is a little more than one full turn each way.
    double Angle()
    {
        switch (Below(6)) {
        case 0:
            return 0.0;
        case 1:
            return Pick({1e9, -1e12, 3.14159265358979 / 2});
        default:
            return std::uniform_real_distribution<double>(-7.0, 7.0)(mRandom);
        }
    }

    // The distribution includes both ends, hence n - 1. n must be at least 1, or the range would
    // be empty.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(mRandom);
    }
    // Each position is equally likely, so repeating a value raises its odds: 0 in {0, 0, 1, 1, 2,
    // -1} comes up two times in six. The list must not be empty, and its elements must share one
    // type for T to be deduced.
    template <typename T>
    T Pick(std::initializer_list<T> values)
    {
        return *(values.begin() + Below(int(values.size())));
    }

private:
    std::mt19937 mRandom;
};

// Builds eight sources: six sizes with random pixels, starting with an empty image, then the
// palettized and the released one. The random values come from the caller's generator, so any
// change here also shifts all the draws that follow.
std::vector<std::unique_ptr<MemoryImage>> MakeSources(RandomDraws& random)
{
    std::vector<std::unique_ptr<MemoryImage>> sources;
    const int sizes[][2] = {{0, 0}, {1, 1}, {2, 3}, {7, 5}, {16, 16}, {33, 9}};
    for (const auto& size : sizes) {
        std::unique_ptr<MemoryImage> image(new MemoryImage(nullptr));
        std::vector<DWORD> pixels(size_t(size[0] * size[1]));
        // Alpha and the lower 24 bits are drawn separately because Between takes ints, and
        // 0xFFFFFFFF does not fit in one.
        for (DWORD& p : pixels)
            p = DWORD(random.Between(0, 255)) << 24 | DWORD(random.Between(0, 0xFFFFFF));
        image->SetBits(pixels.data(), size[0], size[1]);
        // Grid counts may be -1 or 0, so the cel draws also meet grids that cannot be divided by.
        image->mNumCols = random.Between(-1, 4);
        image->mNumRows = random.Between(-1, 3);
        sources.push_back(std::move(image));
    }
    // One palettized source, one read only through its native cache.
    std::vector<DWORD> few = {0xFF112233, 0x80FFFFFF, 0x00000000, 0xFF000000};
    std::unique_ptr<MemoryImage> palettized(new MemoryImage(nullptr));
    palettized->SetBits(few.data(), 2, 2);
    palettized->Palletize();
    sources.push_back(std::move(palettized));
    std::unique_ptr<MemoryImage> released(new MemoryImage(nullptr));
    released->SetBits(few.data(), 4, 1);
    released->ReleaseBits();
    sources.push_back(std::move(released));
    return sources;
}

// Makes one random call with the state already set in g. The values 0 to 12 have their own cases
// and 13 falls to the default. r is drawn before the switch and serves as position or rectangle in
// nearly all cases.
void DrawOne(Graphics& g, RandomDraws& random, MemoryImage* source)
{
    const Rect r = random.AnyRect();
    switch (random.Below(14)) {
    case 0:
        g.FillRect(r);
        break;
    case 1:
        g.DrawRect(r);
        break;
    case 2:
        g.DrawLine(random.Coordinate(), random.Coordinate(), random.Coordinate(),
                   random.Coordinate());
        break;
    case 3:
        g.DrawImage(source, r.mX, r.mY);
        break;
    case 4:
        g.DrawImage(source, r.mX, r.mY, random.AnyRect());
        break;
    case 5:
        g.DrawImageMirrored(source, r.mX, r.mY, random.AnyRect(), random.Below(2) == 0);
        break;
    case 6:
        g.SetQuickStretch(random.Below(2) == 0);
        g.DrawImageStretched(source, r, random.AnyRect());
        break;
    case 7: {
        Rect src = random.AnyRect();
        // The fractions keep near positions off whole pixels. One time in three the source
        // rectangle is null instead of random.
        g.DrawImageRotated(source, float(r.mX) + 0.37f, float(r.mY) - 0.61f, random.Angle(),
                           random.Below(3) == 0 ? nullptr : &src);
        break;
    }
    case 8:
        // The index is a full random coordinate, so it is mostly far outside the grid. The rotated
        // case below uses -2..12, which spans the largest grid here, 4 x 3 cels with indexes 0 to
        // 11, and a little on both sides.
        g.DrawCel(source, r.mX, r.mY, random.Coordinate());
        break;
    case 9:
        g.DrawCelRotated(source, r.mX, r.mY, random.Between(-2, 12), random.Angle());
        break;
    case 10:
        g.DrawNinePartBox(random.AnyRect(), r, source);
        break;
    case 11:
        g.DrawNinePartBox(r, source);
        break;
    case 12: {
        Transform2D t;
        t.RotateRad(float(random.Angle()));
        // The horizontal factor can be negative, which mirrors, or zero, which squashes the image
        // to no width.
        t.Scale(float(random.Between(-4, 4)), 2.0f);
        g.GetClipRect();
        source->ScanTransparency();
        // This goes to the image directly, so clip, colour and mode are passed by hand and the
        // translation of g is not added to r.
        g.mDestImage->DrawImageTransformed(source, float(r.mX), float(r.mY), t, g.GetClipRect(),
                                           g.GetColor(), g.GetDrawMode(), random.AnyRect(),
                                           random.Below(2) == 0);
        break;
    }
    default: {
        // The first triangle mixes wild corners with one coloured vertex; the second has three
        // equal corners and therefore no area.
        const TriVertex triangles[2][3] = {
            {TriVertex(float(r.mX), float(r.mY), 0, 0), TriVertex(40, -3, 1, 0, 0xFF00FF00),
             TriVertex(float(random.Coordinate()), 20, 0, 1)},
            {TriVertex(1, 1, 0, 0), TriVertex(1, 1, 0, 0), TriVertex(1, 1, 0, 0)}};
        g.mDestImage->DrawTexturedTriangles(source, triangles, 2, g.GetClipRect(), g.GetColor(),
                                            g.GetDrawMode(), 0.5f, -0.5f, false);
        break;
    }
    }
}

}  // namespace

// The destination lives through all iterations, so later draws blend onto what earlier ones left.
// Each iteration compares only with the snapshot taken just before its own draw.
TEST(DrawPropertyTest, RandomClippedDrawsNeverTouchPixelsOutsideTheClip)
{
    RandomDraws random(20261214);
    std::vector<std::unique_ptr<MemoryImage>> sources = MakeSources(random);
    auto dest = MakeImage(kDestWidth, kDestHeight, 0xFF336699);
    size_t pixelCount = size_t(kDestWidth) * kDestHeight;

    for (int iteration = 0; iteration < kIterations; ++iteration) {
        // A new Graphics each time keeps translations and clip rects from adding up over the
        // iterations.
        Graphics g(dest.get());
        g.Translate(random.Between(-40, 40), random.Between(-40, 40));
        if (random.Below(20) == 0)
            g.Translate(random.Coordinate(), random.Coordinate());
        // Set after the translation, which moves the clip along with it. The width and height can
        // be negative, so some draws run with nothing visible.
        g.SetClipRect(random.Between(-20, 60), random.Between(-20, 50), random.Between(-5, 70),
                      random.Between(-5, 60));
        g.SetColor(random.AnyColor());
        g.SetDrawMode(random.Pick({0, 0, 1, 1, 2, -1}));
        g.SetImageTinting(random.Below(2) == 0);
        const Rect clip = g.GetClipRect();

        // Copies all 64 * 48 = 3072 pixels before the draw; it must stay ahead of DrawOne, or the
        // comparison would prove nothing.
        std::vector<DWORD> before(dest->GetBits(), dest->GetBits() + pixelCount);
        MemoryImage* source = sources[size_t(random.Below(int(sources.size())))].get();
        DrawOne(g, random, source);

        const DWORD* after = dest->GetBits();
        // Checked before the pixels, so an overrun past the end is reported first.
        ASSERT_TRUE(SentinelIntact(*dest)) << "iteration " << iteration;
        for (int y = 0; y < kDestHeight; ++y) {
            for (int x = 0; x < kDestWidth; ++x) {
                if (clip.Contains(x, y))
                    continue;
                size_t i = size_t(y) * kDestWidth + size_t(x);
                ASSERT_EQ(after[i], before[i])
                    << "iteration " << iteration << " pixel " << x << "," << y << " clip "
                    << clip.mX << "," << clip.mY << " " << clip.mWidth << "x" << clip.mHeight;
            }
        }
        // Now and then start from a fresh, partly transparent picture.
        if (random.Below(200) == 0)
            dest->FillRect(Rect(0, 0, kDestWidth, kDestHeight),
                           Color(random.Channel() & 255, 0, 0, random.Between(0, 255)), 0);
    }
}

// No Graphics stands in front here, so the image itself has to cope with the raw arguments. Only
// the sentinel is checked, since these calls may change pixels anywhere in the picture.
TEST(DrawPropertyTest, DirectImageCallsWithWildArgumentsStayInsideTheImage)
{
    RandomDraws random(77);
    std::vector<std::unique_ptr<MemoryImage>> sources = MakeSources(random);
    auto dest = MakeImage(kDestWidth, kDestHeight, 0x80102030);
    // 63.999 and 64.0 lie on either side of the right edge, and 5e9 and 1e300 do not fit in an
    // int, so converting before clipping would go wrong.
    const double wild[] = {-1e300, -5e9, -3.5, 0.0, 0.49, 17.25, 63.999, 64.0, 5e9, 1e300};
    for (int iteration = 0; iteration < 3000; ++iteration) {
        Color color = random.AnyColor();
        int mode = random.Pick({0, 1, 7});
        MemoryImage* source = sources[size_t(random.Below(int(sources.size())))].get();
        switch (random.Below(6)) {
        case 0:
            dest->FillRect(random.AnyRect(), color, mode);
            break;
        case 1:
            dest->ClearRect(random.AnyRect());
            break;
        case 2:
            dest->DrawLine(wild[random.Below(10)], wild[random.Below(10)], wild[random.Below(10)],
                           wild[random.Below(10)], color, mode);
            break;
        case 3: {
            Rect r = random.AnyRect();
            dest->DrawImage(source, r.mX, r.mY, random.AnyRect(), color, mode);
            break;
        }
        case 4:
            dest->DrawImageRotated(source, float(wild[random.Below(10)]),
                                   float(random.Coordinate()), random.AnyRect(), random.AnyRect(),
                                   color, mode, random.Angle(), 3.0f, -2.0f);
            break;
        default:
            // The three rectangles are destination, source and clip, each wild on its own.
            dest->DrawImageStretched(source, random.AnyRect(), random.AnyRect(), random.AnyRect(),
                                     color, mode, random.Below(2) == 0);
            break;
        }
        ASSERT_TRUE(SentinelIntact(*dest)) << "iteration " << iteration;
    }
}
