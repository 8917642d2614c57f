// The animated backdrop's three modes, stepped update by update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/AnimatedBackground.h"
#include "common/ParticleEmitter.h"
#include "common/ParticleSystem.h"
#include "common/SharedImages.h"
#include "framework/media/Graphics.h"
#include "framework/media/MemoryImage.h"

using namespace Common;

namespace {

// Turns degrees into radians for the streak table; its distance from true pi is far below the
// tolerances used there.
const float kPi = 3.1415925f;

std::unique_ptr<Vell::MemoryImage> SolidImage(int width, int height, DWORD colour, int rows = 1)
{
    std::unique_ptr<Vell::MemoryImage> image(new Vell::MemoryImage(nullptr));
    // The width is widened to size_t before multiplying, so the product is not formed in int.
    std::vector<DWORD> pixels(size_t(width) * height, colour);
    image->SetBits(pixels.data(), width, height);
    image->mNumRows = rows;
    return image;
}

// Images of the backdrop for drawing tests, installed as the program's.
struct BackdropImages {
    // Each picture has a colour of its own, so a pixel read back tells which one it came from. The
    // second is fully clear, which lets the clouds under it show.
    std::unique_ptr<Vell::MemoryImage> back = SolidImage(4, 4, 0xFF000080);
    std::unique_ptr<Vell::MemoryImage> back2 = SolidImage(4, 4, 0x00000000);
    std::unique_ptr<Vell::MemoryImage> cloud = SolidImage(4, 4, 0xFF00FF00);
    std::unique_ptr<Vell::MemoryImage> vflash2 = SolidImage(2, 30, 0xFFFFFFFF);
    // Lookup is a static function with no object to work on, so it reaches the pictures through
    // this pointer. It holds one set at a time: the latest one constructed.
    static BackdropImages* current;
    static Vell::Image* Lookup(SharedImage which)
    {
        switch (which) {
        case SharedImage::Back:
            return current->back.get();
        case SharedImage::Back2:
            return current->back2.get();
        case SharedImage::Back2Cloud:
            return current->cloud.get();
        case SharedImage::Back3VFlash2:
            return current->vflash2.get();
        default:
            return nullptr;
        }
    }
    // The pointer is set before the lookup is installed, since Lookup reads through it without a
    // check.
    BackdropImages()
    {
        current = this;
        SetSharedImageLookup(Lookup);
    }
    // Takes the lookup out again, so that later drawing does not reach pictures that are gone.
    ~BackdropImages() { SetSharedImageLookup(nullptr); }
};
BackdropImages* BackdropImages::current = nullptr;

void Step(AnimatedBackground& backdrop, int updates)
{
    for (int i = 0; i < updates; i++)
        backdrop.Update();
}

}  // namespace

TEST(BackdropTest, ConstructionWaitsAreWholeHundredsFrom500To1000)
{
    srand(7);
    AnimatedBackground backdrop;
    EXPECT_EQ(0, backdrop.Mode);
    EXPECT_EQ(0, backdrop.Cloud1.X);
    EXPECT_EQ(-800, backdrop.Cloud2.X);
    std::vector<int> waits = {backdrop.LightningWaitLength, backdrop.Sweep.WaitLength};
    for (const BackdropFlash& streak : backdrop.Streaks)
        waits.push_back(streak.WaitLength);
    // Lightning, sweep and every streak obey the same rule, which leaves six possible waits: 500,
    // 600 and so on up to 1000.
    for (int wait : waits) {
        EXPECT_EQ(0, wait % 100);
        EXPECT_GE(wait, 500);
        EXPECT_LE(wait, 1000);
    }
    EXPECT_EQ(585.0f, backdrop.Sweep.X);
}

TEST(BackdropTest, StreakTable)
{
    AnimatedBackground backdrop;
    // Motion and turn are in degrees, with motion measured from straight down: sine gives the
    // sideways speed and cosine the fall. Streak 0 with speed 7 and motion -5.5 gets VX of about
    // -0.67 and VY of about 6.97.
    struct Row {
        int streak;
        float x;
        float speed;
        float motion;
        float turn;
    };
    const Row rows[] = {{0, 106, 7, -5.5f, -4.4f},
                        {9, 332, 10, 1.1f, 0.0f},
                        {10, 560, 12, 3.1f, 4.2f},
                        {16, 750, 8, 7.0f, 8.1f}};
    for (const Row& row : rows) {
        const BackdropFlash& streak = backdrop.Streaks[row.streak];
        EXPECT_EQ(row.x, streak.X);
        EXPECT_EQ(row.x, streak.StartX);
        EXPECT_NEAR(row.speed * std::sin(row.motion * kPi / 180), streak.VX, 1e-5);
        EXPECT_NEAR(row.speed * std::cos(row.motion * kPi / 180), streak.VY, 1e-5);
        EXPECT_NEAR(row.turn * kPi / 180, streak.Rotation, 1e-6) << row.streak;
        EXPECT_EQ(0.0f, streak.Y);
        EXPECT_FALSE(streak.Active);
    }
    // Streak 10 is drawn upright although it drifts right.
    EXPECT_GT(backdrop.Streaks[9].VX, 0.0f);
    // Index 9 is the tenth streak, as the remark above counts from one. Its motion of 1.1 degrees
    // at speed 10 gives VX of about 0.19.
    EXPECT_EQ(0.0, backdrop.Streaks[9].Rotation);
}

TEST(BackdropTest, CloudsScrollOneFieldApartWithoutASeam)
{
    AnimatedBackground backdrop;
    backdrop.SetMode(1);
    // A wait this long keeps a flash from starting during the 1601 updates.
    backdrop.LightningWaitLength = 1 << 30;
    Step(backdrop, 800);
    EXPECT_EQ(800, backdrop.Cloud1.X);
    EXPECT_EQ(0, backdrop.Cloud2.X);
    // A cloud at 800 has just left the field; its next step takes it to 801 - 1600 = -799. The
    // other is then at 1, so they stay 800 apart and cover the field together.
    Step(backdrop, 1);
    EXPECT_EQ(-799, backdrop.Cloud1.X);
    EXPECT_EQ(1, backdrop.Cloud2.X);
    Step(backdrop, 800);
    EXPECT_EQ(1, backdrop.Cloud1.X);
    EXPECT_EQ(-799, backdrop.Cloud2.X);
}

// A seed after which a flash's three draws (x, image, alpha 100 + rand % 156)
// give the alpha asked for.
unsigned SeedForFlashAlpha(int alpha)
{
    // Tries seeds in turn, throwing away two draws for x and image before testing the third. Only
    // 100 to 255 can come up, so the search would not end for another alpha. It leaves rand
    // advanced, so the caller must seed again with the result.
    for (unsigned seed = 1;; seed++) {
        srand(seed);
        rand();
        rand();
        if (100 + rand() % 156 == alpha)
            return seed;
    }
}

TEST(BackdropTest, AFlashStartedAtAlpha100IsSeenFor101UpdatesThenWaitsAgain)
{
    AnimatedBackground backdrop;
    backdrop.SetMode(1);
    backdrop.LightningWaitLength = 3;
    Step(backdrop, 2);
    EXPECT_FALSE(backdrop.LightningOn);
    srand(SeedForFlashAlpha(100));
    Step(backdrop, 1);
    ASSERT_TRUE(backdrop.LightningOn);
    EXPECT_EQ(1, backdrop.Lightning.Visible);
    EXPECT_GE(backdrop.Lightning.X, -80);
    EXPECT_LE(backdrop.Lightning.X, 719);
    // The first picture drawn shows the flash at the alpha it started with.
    EXPECT_EQ(100, backdrop.Lightning.Alpha);
    // Starts at 1 for the update that began the flash. The last pass finds the flash hidden and
    // adds 0, so the total is 101, as many as there are alphas from 100 down to 0.
    int visible = 1;
    while (backdrop.LightningOn) {
        Step(backdrop, 1);
        visible += backdrop.Lightning.Visible;
    }
    EXPECT_EQ(101, visible);
    EXPECT_EQ(0, backdrop.Lightning.Visible);
    EXPECT_EQ(0, backdrop.Lightning.Alpha);
    EXPECT_EQ(0, backdrop.LightningWaitLength % 100);
    EXPECT_GE(backdrop.LightningWaitLength, 500);
    EXPECT_LE(backdrop.LightningWaitLength, 1000);
    EXPECT_EQ(0, backdrop.LightningWaitCounter);
}

TEST(BackdropTest, SweepShows29CelsOnePerUpdate)
{
    AnimatedBackground backdrop;
    backdrop.SetMode(2);
    backdrop.Sweep.WaitLength = 1;
    for (BackdropFlash& streak : backdrop.Streaks)
        streak.WaitLength = 1 << 30;
    Step(backdrop, 1);
    ASSERT_TRUE(backdrop.Sweep.Active);
    std::vector<int> cels;
    while (backdrop.Sweep.Active) {
        cels.push_back(backdrop.Sweep.Cel);
        Step(backdrop, 1);
    }
    // An assertion rather than an expectation, because the loop below indexes 29 entries.
    ASSERT_EQ(29u, cels.size());
    for (int i = 0; i < 29; i++)
        EXPECT_EQ(i, cels[i]);
    EXPECT_EQ(0, backdrop.Sweep.Cel);
    EXPECT_GE(backdrop.Sweep.WaitLength, 500);
    EXPECT_LE(backdrop.Sweep.WaitLength, 1000);
}

TEST(BackdropTest, StreakFallsFromTheTopThenRestartsAboveIt)
{
    BackdropImages images;
    AnimatedBackground backdrop;
    backdrop.SetMode(2);
    backdrop.Sweep.WaitLength = 1 << 30;
    // The other streaks keep their waits of at least 500 updates, so they stay still during a fall
    // of about 76.
    BackdropFlash& streak = backdrop.Streaks[16];
    streak.WaitLength = 1;
    Step(backdrop, 1);
    ASSERT_TRUE(streak.Active);
    int updates = 0;
    float lastY = 0;
    while (streak.Active) {
        // Taken before the step, so after the loop it holds the last height at which the streak
        // was still active.
        lastY = streak.Y;
        Step(backdrop, 1);
        updates++;
    }
    EXPECT_LE(lastY, 600.0f);
    EXPECT_EQ(750.0f, streak.X);
    // Matches the 30 rows of the streak picture installed above: the streak waits just over the
    // top edge. X is back at its start although the fall drifted right.
    EXPECT_EQ(-30.0f, streak.Y);
    EXPECT_EQ(0, streak.WaitLength % 100);
    EXPECT_GE(streak.WaitLength, 600);
    EXPECT_LE(streak.WaitLength, 1100);
    // VY is 8 * cos(7 degrees), about 7.94, so 600 / VY is about 75.6 and 75 to 77 updates pass.
    EXPECT_NEAR(600.0f / streak.VY, updates, 1.5);
}

TEST(BackdropTest, ModesKeepTheirStateWhenLeftAndBadModesDoNothing)
{
    AnimatedBackground backdrop;
    backdrop.LightningWaitLength = 1 << 30;
    backdrop.SetMode(1);
    Step(backdrop, 5);
    backdrop.SetMode(2);
    Step(backdrop, 7);
    EXPECT_EQ(5, backdrop.Cloud1.X);
    // Seven updates stay below the shortest wait of 500, so the sweep is still counting and has
    // not reset its counter.
    EXPECT_EQ(7, backdrop.Sweep.WaitCounter);
    backdrop.SetMode(1);
    Step(backdrop, 1);
    EXPECT_EQ(6, backdrop.Cloud1.X);
    // Neither the cloud nor the sweep counter may move in these modes, and Draw must leave the
    // marker colour as it was.
    for (int mode : {3, -1}) {
        backdrop.SetMode(mode);
        Step(backdrop, 10);
        EXPECT_EQ(6, backdrop.Cloud1.X);
        EXPECT_EQ(7, backdrop.Sweep.WaitCounter);
        Vell::MemoryImage screen(nullptr);
        std::vector<DWORD> pixels(16 * 16, 0xFF123456);
        screen.SetBits(pixels.data(), 16, 16);
        Vell::Graphics g(&screen);
        backdrop.Draw(&g);
        EXPECT_EQ(0xFF123456u, screen.GetBits()[0]);
    }
}

TEST(BackdropTest, ModeZeroStepsAndDrawsTheParticles)
{
    BackdropImages images;
    AnimatedBackground backdrop;
    // The particle system is global, so it is emptied before and after to keep other tests'
    // emitters out of this one and this one's out of theirs.
    gParticleSystem.DeleteAll();
    gParticleSystem.SpawnEmitter();
    backdrop.Update();
    EXPECT_EQ(1u, gParticleSystem.Emitters.front()->Particles.size());
    Vell::MemoryImage screen(nullptr);
    std::vector<DWORD> pixels(8 * 8, 0xFF000000);
    screen.SetBits(pixels.data(), 8, 8);
    Vell::Graphics g(&screen);
    backdrop.Draw(&g);
    EXPECT_EQ(0xFF000080u, screen.GetBits()[0]);
    gParticleSystem.DeleteAll();
}

TEST(BackdropTest, ModeOneDrawsThePictureOverTheClouds)
{
    BackdropImages images;
    images.back2 = SolidImage(4, 4, 0x00000000);
    images.back2->GetBits()[0] = 0xFFFF0000;
    // Must follow the direct write into the pixels, so the image learns of the change before it is
    // drawn.
    images.back2->OnBitsChanged();
    AnimatedBackground backdrop;
    backdrop.SetMode(1);
    backdrop.Cloud1.X = 0;
    Vell::MemoryImage screen(nullptr);
    std::vector<DWORD> pixels(8 * 8, 0xFF000000);
    screen.SetBits(pixels.data(), 8, 8);
    Vell::Graphics g(&screen);
    backdrop.Draw(&g);
    EXPECT_EQ(0xFFFF0000u, screen.GetBits()[0]);  // the picture
    EXPECT_EQ(0xFF00FF00u, screen.GetBits()[1]);  // cloud where it is clear
    // Column 4 of the top row, just past the 4-pixel-wide pictures. The second cloud is still at
    // -800, off the field, so the black fill remains.
    EXPECT_EQ(0xFF000000u, screen.GetBits()[4]);  // beyond the cloud image
}
